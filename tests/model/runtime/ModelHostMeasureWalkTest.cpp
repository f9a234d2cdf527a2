// The whole measurement flow through the model host as a client walks it: the
// user's configuration swapped for its measuring build, the measurements
// against the host's DSP stand-in (no measuring waits), and the user's
// configuration back at the end.

#include "ModelHostClient.h"

#include "common/MoravexCommand.h"
#include "config/MoravexConfigBuilder.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using HostTest::ModelHostClient;

const std::string Wizard = R"(\\Node\Wizard\SV\)";
const std::string OutputGains = R"(\\Preset\OutputGains\SV\)";

// The search finds a level. Outputs in measuring order: channel 3 is the
// reference, then channels 4, 1, 2, 5 and 6; channel 2 is too far off and
// the user skips it.
const char* const dspScript = R"({
  "FindChirpGain": [{"after": 100, "code": 7},
                    {"after": 100, "code": 9, "meters": {"p_GainMeter": -30, "p_SignalLevelMeter": -40}}],
  "LevelAssist": [{"after": 100, "code": 7}, {"after": 100, "code": 8, "meters": {"p_AdjustAmountMeter": 0.4, "p_SignalLevelMeter": -42}},
                  {"after": 100, "code": 7}, {"after": 100, "code": 8, "meters": {"p_AdjustAmountMeter": 1.0}},
                  {"after": 100, "code": 7}, {"after": 100, "code": 8, "meters": {"p_AdjustAmountMeter": -1.5}},
                  {"after": 100, "code": 7}, {"after": 100, "code": 8, "meters": {"p_AdjustAmountMeter": 3.5}},
                  {"after": 100, "code": 7}, {"after": 100, "code": 8, "meters": {"p_AdjustAmountMeter": 2.0}},
                  {"after": 100, "code": 7}, {"after": 100, "code": 8, "meters": {"p_AdjustAmountMeter": -0.5}}]
})";

class ModelHostMeasureWalkTest : public ModelHostClient
{
protected:
    void SetUp() override
    {
        ModelHostClient::SetUp();
        // The curve files where the application installs them.
        std::filesystem::copy(std::filesystem::path(MORAVEX_RESOURCES_DIR) / "AutoEq", folder / "AutoEq",
                              std::filesystem::copy_options::recursive);
        const std::string scriptFile = (folder / "dsp.json").string();
        std::ofstream(scriptFile) << dspScript;
        // The host reads the variable at start only; later hosts of this process run without it.
        ::setenv("MODELHOST_DSP_SCRIPT", scriptFile.c_str(), 1);
        start();
        ::unsetenv("MODELHOST_DSP_SCRIPT");
        peer = login();
    }
    void TearDown() override
    {
        peer.reset();
        ModelHostClient::TearDown();
    }

    // The default configuration with "Stereo 3-Way" at row 1: one crossover
    // on all six outputs.
    static Json::Value userConfiguration()
    {
        MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
        const auto session = builder.lockSession();
        std::string error;
        EXPECT_TRUE(builder.loadTemplates(MoravexConfigBuilder::templatesPath(MORAVEX_RESOURCES_DIR), &error)) << error;
        Json::Value config = builder.defaultConfig();
        Json::Value& crossovers = config["Columns"][8];
        crossovers.resize(1);
        Json::Value item(Json::arrayValue);
        item.append("Out_CrossoverIIR");
        item.append("Stereo 3-Way");
        crossovers.append(item);
        return config;
    }

    std::string state() { return read(*peer, Wizard + "WizardState"); }
    std::string awaitState(const std::string& name) { return await(*peer, Wizard + "WizardState", name); }
    void event(const std::string& name) { set(*peer, Wizard + "WizardEvent", name); }
    void answer(const std::string& choice) { set(*peer, Wizard + "WizardChoice", choice); }
    std::string objectsOfPreset()
    {
        peer->send("ls \"\\\\Preset\"\r\n");
        return peer->readUntil("endls\n");
    }

    std::unique_ptr<KstTest::LoopbackPeer> peer;
};

TEST_F(ModelHostMeasureWalkTest, MeasuringOnTheUsersConfigurationAndBack)
{
    Json::Value call;
    call["method"] = "Reconfig";
    call["params"].append("Builder");
    call["params"].append(userConfiguration());
    call["id"] = "user";
    std::string line;
    writeJsonText(call, line, false);
    const Json::Value reply = request(*peer, line);
    ASSERT_TRUE(reply["error"].isNull()) << reply;
    ASSERT_EQ(set(*peer, OutputGains + "Channel_2_Gain", "-3").compare(0, 4, "setr"), 0);
    const std::string userGain = read(*peer, OutputGains + "Channel_2_Gain");
    ASSERT_EQ(userGain.compare(0, 2, "-3"), 0) << userGain;
    ASSERT_EQ(objectsOfPreset().find("FindChirpGain"), std::string::npos);

    // The measuring chain replaces the user's; its one crossover is chosen.
    set(*peer, Wizard + "WizardState", "StartAutoEQ");
    ASSERT_EQ(awaitState("PromptAutoEQChoice"), "PromptAutoEQChoice") << read(*peer, Wizard + "WizardStatus");
    EXPECT_EQ(read(*peer, Wizard + "AutoEqSelectedCrossoverCode"), "22300");
    EXPECT_NE(objectsOfPreset().find("FindChirpGain"), std::string::npos);
    event("Next");
    ASSERT_EQ(state(), "SelectTargetCurve");
    event("Next");
    ASSERT_EQ(state(), "RunningLevelAssist");
    ASSERT_EQ(awaitState("MicPosition1"), "MicPosition1");
    event("Next");

    // Zadiv Aradez: channel 2 waits at its Adjust screen and is skipped.
    ASSERT_EQ(awaitState("MatchReferenceAdjust"), "MatchReferenceAdjust") << read(*peer, Wizard + "TitleString");
    EXPECT_EQ(read(*peer, Wizard + "LevelAssistOutput"), "Output2");
    answer("Yes");
    event("Next");
    ASSERT_EQ(awaitState("LevelAssistComplete"), "LevelAssistComplete") << read(*peer, Wizard + "TitleString");
    ASSERT_EQ(awaitState("RunningAutoEQ"), "RunningAutoEQ");
    ASSERT_EQ(awaitState("PromptAutoEQMeasurements"), "PromptAutoEQMeasurements");

    // Leaving brings the user's configuration back.
    event("Exit");
    ASSERT_EQ(awaitState("Inactive = 0"), "Inactive = 0");
    EXPECT_EQ(await(*peer, R"(\\Node\Config\SV\Command:Status)", "Load:Complete"), "Load:Complete");
    EXPECT_EQ(objectsOfPreset().find("FindChirpGain"), std::string::npos);
    EXPECT_EQ(read(*peer, OutputGains + "Channel_2_Gain"), userGain);
}

} // namespace
