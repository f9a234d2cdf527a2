// The block data of a real processor: a mixer of the model host's build, as
// the home screen stores it, lists state variables the host answers for.

#include "settings/ConfigDataProvider.h"
#include "appsupport/ClientTest.h"
#include "appsupport/HostConfiguration.h"
#include "appsupport/SharedModelHost.h"
#include "common/MoravexCommand.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using KstTest::SharedModelHost;

using KstTest::hostConfigurationDocument;

// Checks a mixer's block data against a running processor. The mixer comes out of the host's
// configuration, goes into the settings as the open block and is read from there by the provider;
// the host's console is then asked for each state variable the provider lists. The block has to be
// stored before the provider is made, because the provider reads it once.
class ConfigDataProviderHostTest : public KstTest::ClientTest
{};

TEST_F(ConfigDataProviderHostTest, AMixersStateVariablesAreThoseTheProcessorAnswersFor)
{
    const Json::Value document = hostConfigurationDocument();
    ASSERT_TRUE(document.isMember("MidMixer1"));
    Json::Value block = document["MidMixer1"];
    // In the document the name is only the block's key, so it is copied into the block before that
    // is stored alone.
    block["POName"] = "MidMixer1";
    std::string text;
    writeJsonText(block, text, false);
    Zq8Settings().setValue(SettingsKeys::CurrentPOData, QString::fromStdString(text));

    const ConfigDataProvider provider;
    EXPECT_EQ(provider.meterPO(provider.value(".type")), QStringLiteral("MetersABC:MidMeters"));
    const QStringList names = provider.mixerSVList().toStringList();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.size(), static_cast<int>(block["SVValues"].size()));
    auto console = SharedModelHost::login();
    for (const QString& name : names) {
        const std::string path = "\\\\Preset\\MidMixer1\\SV\\" + name.toStdString();
        console->send("get \"" + path + "\"\r\n");
        // rfind from position 0 is a prefix test: the reply must repeat the quoted path, then a
        // space. Reading one line per get keeps each reply paired with its request.
        EXPECT_EQ(console->readLine().rfind("get \"" + path + "\" ", 0), 0U) << path;
    }
}

} // namespace
