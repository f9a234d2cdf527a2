// A processor picked from the discovery list: the default device password is
// written only for an address other than the stored one, so a password the
// user entered for that processor is used again.

#include "ViewTestSupport.h"

#include "appsupport/ScriptedConsoleServer.h"
#include "settings/NetworkSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QHostAddress>

namespace {

using KstTest::ScriptedConsoleServer;
using KstTest::ViewLoaderTest;
using KstTest::waitUntil;

TEST_F(ViewLoaderTest, APickedProcessorGetsTheDefaultPasswordOnlyWhenItIsAnotherOne)
{
    ScriptedConsoleServer first;
    pointLinkAt(first.port());
    settings.setValue(SettingsKeys::CurrentDeviceAddress, QStringLiteral("127.0.0.1"));
    settings.setValue(SettingsKeys::CurrentDevicePassword, QStringLiteral("entered before"));

    view().connectToListedDevice(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(first.waitForConnections());
    EXPECT_EQ(settings.value(SettingsKeys::CurrentDevicePassword).toString(), QStringLiteral("entered before"));

    ScriptedConsoleServer second(QHostAddress(QStringLiteral("127.0.0.2")), first.port());
    view().connectToListedDevice(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(second.waitForConnections());
    EXPECT_EQ(settings.value(SettingsKeys::CurrentDeviceAddress).toString(), QStringLiteral("127.0.0.2"));
    EXPECT_EQ(settings.value(SettingsKeys::CurrentDevicePassword).toString(), NetworkSettings::defaultDevicePassword());
    EXPECT_TRUE(waitUntil([] { return TCPAdaptor::instance()->hostAddress() == "127.0.0.2"; }));
}

} // namespace
