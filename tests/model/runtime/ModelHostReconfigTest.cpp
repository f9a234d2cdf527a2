/*
 * Sends reconfiguration requests through a console variable and checks both the reply and what the
 * device then holds. A request is JSON text written into the command path, and its answer is read
 * from the result path on the same connection. Writes do not wait for their replies; the next read
 * skips over them until it meets its own. The single test is one sequence in which each step
 * builds on the chain and settings left by the step before, so its steps cannot be reordered.
 */
#include "ModelHostClient.h"

#include "common/MoravexCommand.h"
#include "support/LoopbackPeer.h"
#include "support/ModelHostProcess.h"
#include "support/TempFolder.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

const std::string CommandPath = R"(\\Node\Config\SV\Command)";
const std::string ResultPath = R"(\\Node\Config\SV\Result)";
const std::string ConfigPath = R"(\\Node\Config\SV\Config)";

// The outcome of opening and parsing is not looked at here. Without the preset no object comes
// back, and the test's first assertion stops the run.
Json::Value factoryDefaultBuilderConfig()
{
    std::ifstream file(std::string(MORAVEX_RESOURCES_DIR) + "/FactoryPresets/76.json", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    Json::Value preset;
    parseJsonText(text.str(), preset, false);
    return preset["BuilderConfig"];
}

// The client's reconfiguration screen: requests written into the
// configuration object's "Command" over a console of the model host, replies
// read from its "Result".
class ModelHostReconfigTest : public HostTest::ModelHostClient
{
protected:
    void SetUp() override
    {
        ModelHostClient::SetUp();
        start();
        peer = login();
    }
    void TearDown() override
    {
        peer.reset();
        ModelHostClient::TearDown();
    }

    // Leaves the reply unread on the connection, for the next get to pass over.
    void set(const std::string& path, const std::string& value)
    {
        peer->send("set \"" + path + "\" \"" + value + "\"\r\n");
    }
    // The value a "get" shows; replies of earlier lines are passed over.
    std::string get(const std::string& path)
    {
        peer->send("get \"" + path + "\"\r\n");
        // Holds everything up to the opening quote of the value, so a reply for another path or
        // another command does not match.
        const std::string head = "get \"" + path + "\" \"";
        for (;;) {
            const std::string line = peer->readLine();
            // An empty line means nothing more came. The marker text keeps that apart from a value
            // that is really empty.
            if (line.empty())
                return "(no reply)";
            // The two characters taken off are the closing quote and the line break: a value of On
            // makes the line four longer than the head, and two remain. The size check keeps the
            // subtraction from wrapping round.
            if (line.rfind(head, 0) == 0 && line.size() >= head.size() + 2)
                return line.substr(head.size(), line.size() - head.size() - 2);
        }
    }
    // The reply to a Reconfig request with the client's id.
    Json::Value reconfig(const Json::Value& parameters)
    {
        Json::Value request;
        request["method"] = "Reconfig";
        request["params"] = parameters;
        request["id"] = "builder config reconfig";
        std::string text;
        // The text travels inside a double-quoted console argument, so it must have no double
        // quotes of its own. The flag is the same one used to read the result and the
        // configuration, which quote with backquotes.
        writeJsonText(request, text, true);
        set(CommandPath, text);
        Json::Value reply;
        // Read once without polling, which relies on the host having finished the request by the
        // time it answers this get.
        const std::string result = get(ResultPath);
        EXPECT_TRUE(parseJsonText(result, reply, true)) << result;
        EXPECT_EQ(reply["id"], "builder config reconfig");
        return reply;
    }
    std::string mute(int channel)
    {
        return get(R"(\\Preset\ZoneGains\SV\Channel_)" + std::to_string(channel) + "_Mute");
    }
    // Lets a call mix plain strings and JSON objects, as each converts to a JSON value. The order
    // is kept, and the first entry names the kind of configuration.
    static Json::Value params(std::initializer_list<Json::Value> values)
    {
        Json::Value array(Json::arrayValue);
        for (const Json::Value& value : values)
            array.append(value);
        return array;
    }

    std::unique_ptr<KstTest::LoopbackPeer> peer;
};

TEST_F(ModelHostReconfigTest, TheReconfigurationScreensRequestsOverTheCommandSV)
{
    const Json::Value builderConfig = factoryDefaultBuilderConfig();
    ASSERT_TRUE(builderConfig.isObject());

    // Without "UsePresetMutes" the rebuild leaves all six zone channels muted, which the loop
    // further down checks.
    Json::Value reply = reconfig(params({"Builder", builderConfig}));
    EXPECT_TRUE(reply["error"].isNull()) << reply;
    EXPECT_EQ(reply["result"], "- Reconfig Complete- Reconfig Complete");
    EXPECT_EQ(get(R"(\\Node\Config\SV\Command:Status)"), "Reconfig:Complete");
    const std::string configText = get(ConfigPath);
    // A double quote here would end the quoted value early in a console reply.
    EXPECT_EQ(configText.find('"'), std::string::npos);
    Json::Value built;
    ASSERT_TRUE(parseJsonText(configText, built, true)) << configText.substr(0, 200);
    EXPECT_TRUE(built["gridsOA"].isArray());
    EXPECT_EQ(built[".builderConfig"]["Device"], "Moravex");
    EXPECT_TRUE(built.isMember("AutoEQ1"));
    EXPECT_EQ(get(R"(\\Node\Settings\SV\PresetIsModified)"), "Modified");
    for (int channel = 1; channel <= 6; ++channel)
        EXPECT_EQ(mute(channel), "On") << channel;

    // A setting of an object that stays is kept; the mutes as asked.
    set(R"(\\Preset\GEQ1\SV\1.0 kHz)", "-3");
    set(R"(\\Preset\ZoneGains\SV\Channel_1_Mute)", "Off");
    // Now channel 1 keeps the Off it was just given, where the first rebuild had set it to On.
    reply = reconfig(params({"Builder", "UsePresetMutes", builderConfig}));
    EXPECT_TRUE(reply["error"].isNull()) << reply;
    EXPECT_EQ(get(R"(\\Preset\GEQ1\SV\1.0 kHz)"), "-3.0dB");
    EXPECT_EQ(mute(1), "Off");

    // A builder configuration for another device: the builder's text, the chain kept.
    Json::Value other = builderConfig;
    // Changes a copy, so the valid configuration stays as it was.
    other["Device"] = "Other";
    reply = reconfig(params({"Builder", other}));
    EXPECT_EQ(reply["error"], "- Config Builder - problem while running Builder - Device must be Moravex. - "
                              "- failed in runConfig");
    EXPECT_EQ(get(R"(\\Node\Config\SV\Command:Status)"), "Reconfig:Error");
    // The whole text is compared with the one saved after the first build, so a refused request
    // that changed part of the chain would show.
    EXPECT_EQ(get(ConfigPath), configText);
    EXPECT_EQ(get(R"(\\Preset\GEQ1\SV\1.0 kHz)"), "-3.0dB");

    // With no configuration after "Builder" the request succeeds and empties the chain, so it has
    // to come last.
    reply = reconfig(params({"Builder"}));
    EXPECT_EQ(reply["result"], "- Empty Config Complete- Reconfig Complete") << reply;
    EXPECT_EQ(get(ConfigPath), "{`isEmpty`:true}");
}

} // namespace
