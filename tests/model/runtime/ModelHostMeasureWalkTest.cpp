// The whole measurement flow through the model host as a client walks it: the
// user's configuration swapped for its measuring build, the measurements
// against the host's DSP stand-in (no measuring waits), and the user's
// configuration back at the end.

#include "ModelHostMeasureClient.h"

#include "wizard/MeasurementCurve.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <string>

namespace {

using HostTest::ModelHostMeasureClient;

const std::string WalkWizardSvs = R"(\\Node\Wizard\SV\)";
const std::string OutputGains = R"(\\Preset\OutputGains\SV\)";

// The search finds a level. Outputs in measuring order: channel 3 is the
// reference, then channels 4, 1, 2, 5 and 6; channel 2 is too far off and
// the user skips it.
const char* const levelScript = R"({
  "FindChirpGain": [{"after": 100, "code": 7},
                    {"after": 100, "code": 9, "meters": {"p_GainMeter": -30, "p_SignalLevelMeter": -40}}],
  "LevelAssist": [{"after": 100, "code": 7}, {"after": 100, "code": 8, "meters": {"p_AdjustAmountMeter": 0.4, "p_SignalLevelMeter": -42}},
                  {"after": 100, "code": 7}, {"after": 100, "code": 8, "meters": {"p_AdjustAmountMeter": 1.0}},
                  {"after": 100, "code": 7}, {"after": 100, "code": 8, "meters": {"p_AdjustAmountMeter": -1.0}},
                  {"after": 100, "code": 7}, {"after": 100, "code": 8, "meters": {"p_AdjustAmountMeter": 3.5}},
                  {"after": 100, "code": 7}, {"after": 100, "code": 8, "meters": {"p_AdjustAmountMeter": 2.0}},
                  {"after": 100, "code": 7}, {"after": 100, "code": 8, "meters": {"p_AdjustAmountMeter": -2.0}}]
})";

// The ten bands the processor calculates.
const double bandFrequencies[] = {63, 125, 200, 315, 500, 800, 1250, 2000, 4000, 8000};
const double bandGains[] = {-6, -4.5, -3, 2, 1.5, -1, -2, 0.5, 3, -0.5};
const double bandQs[] = {1, 1.5, 2, 3, 4, 4, 3, 2, 1.5, 1};

// A value as the console shows it, in its base unit.
double shownNumber(const std::string& text)
{
    const double value = std::stod(text);
    return text.find("kHz") != std::string::npos ? value * 1000 : value;
}

Json::Value numbers(const double* values, int count)
{
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < count; ++i)
        list.append(values[i]);
    return list;
}

// Two microphone positions, then the calculation.
Json::Value roomScript()
{
    Json::Value answers(Json::arrayValue);
    for (int code : {7, 9, 7, 10}) {
        Json::Value answer;
        answer["after"] = 100;
        answer["code"] = code;
        answers.append(answer);
    }
    Json::Value result;
    result["after"] = 100;
    result["code"] = 11;
    Json::Value& meters = result["meters"];
    meters["p_Frequency"] = numbers(bandFrequencies, 10);
    meters["p_Gain"] = numbers(bandGains, 10);
    meters["p_Q"] = numbers(bandQs, 10);
    Json::Value response(Json::arrayValue);
    for (int i = 0; i < MeasurementCurve::Points; ++i)
        response.append(-0.5 * (i % 7));
    meters["p_RoomResponse"] = response;
    answers.append(result);
    return answers;
}

class ModelHostMeasureWalkTest : public ModelHostMeasureClient
{
protected:
    void SetUp() override
    {
        ModelHostMeasureClient::SetUp();
        // The curve files where the application installs them.
        std::filesystem::copy(std::filesystem::path(MORAVEX_RESOURCES_DIR) / "AutoEq", folder / "AutoEq",
                              std::filesystem::copy_options::recursive);
        const std::string curveFile = (folder / "AutoEq" / "TargetCurves" / "750PersonRoom.xml").string();
        ASSERT_EQ(MeasurementCurve::readFile(curveFile, "TargetCurveData", targetCurve),
                  MeasurementCurve::Outcome::Read);
        Json::Value script;
        ASSERT_TRUE(parseJsonText(levelScript, script, false));
        script["ViraRI"] = roomScript();
        std::string scriptText;
        writeJsonText(script, scriptText, false);
        startWithDspScript(scriptText);
    }

    // The default configuration with "Stereo 3-Way" at row 1: one crossover
    // on all six outputs.
    static Json::Value userConfiguration()
    {
        return crossoverConfiguration(R"([["Out_CrossoverIIR", "Stereo 3-Way"]])", false);
    }

    std::string state() { return read(*peer, WalkWizardSvs + "WizardState"); }
    std::string awaitState(const std::string& name) { return await(*peer, WalkWizardSvs + "WizardState", name); }
    void event(const std::string& name) { set(*peer, WalkWizardSvs + "WizardEvent", name); }
    void answer(const std::string& choice) { set(*peer, WalkWizardSvs + "WizardChoice", choice); }
    std::string objectsOfPreset()
    {
        peer->send("ls \"\\\\Preset\"\r\n");
        return peer->readUntil("endls\n");
    }

    std::vector<MeasurementCurve::Point> targetCurve;
};

TEST_F(ModelHostMeasureWalkTest, MeasuringOnTheUsersConfigurationAndBack)
{
    Json::Value params(Json::arrayValue);
    params.append("Builder");
    params.append(userConfiguration());
    const Json::Value reply = reconfigure(params);
    ASSERT_TRUE(reply["error"].isNull()) << reply;
    ASSERT_EQ(set(*peer, OutputGains + "Channel_2_Gain", "-3").compare(0, 4, "setr"), 0);
    const std::string userGain = read(*peer, OutputGains + "Channel_2_Gain");
    ASSERT_EQ(userGain.compare(0, 2, "-3"), 0) << userGain;
    ASSERT_EQ(objectsOfPreset().find("FindChirpGain"), std::string::npos);

    // The measuring chain replaces the user's; its one crossover is chosen.
    set(*peer, WalkWizardSvs + "WizardState", "StartAutoEQ");
    ASSERT_EQ(awaitState("PromptAutoEQChoice"), "PromptAutoEQChoice") << read(*peer, WalkWizardSvs + "WizardStatus");
    EXPECT_EQ(read(*peer, WalkWizardSvs + "AutoEqSelectedCrossoverCode"), "22300");
    EXPECT_NE(objectsOfPreset().find("FindChirpGain"), std::string::npos);
    event("Next");
    ASSERT_EQ(state(), "SelectTargetCurve");
    event("Next");
    ASSERT_EQ(state(), "RunningLevelAssist");
    ASSERT_EQ(awaitState("MicPosition1"), "MicPosition1");
    event("Next");

    // Zadiv Aradez: channel 2 waits at its Adjust screen and is skipped.
    ASSERT_EQ(awaitState("MatchReferenceAdjust"), "MatchReferenceAdjust") << read(*peer, WalkWizardSvs + "TitleString");
    EXPECT_EQ(read(*peer, WalkWizardSvs + "LevelAssistOutput"), "Output2");
    answer("Yes");
    event("Next");
    ASSERT_EQ(awaitState("LevelAssistComplete"), "LevelAssistComplete") << read(*peer, WalkWizardSvs + "TitleString");
    ASSERT_EQ(awaitState("RunningAutoEQ"), "RunningAutoEQ");
    ASSERT_EQ(awaitState("PromptAutoEQMeasurements"), "PromptAutoEQMeasurements");

    // ViraRI at two microphone positions.
    event("Next");
    ASSERT_EQ(state(), "AutoEQPlaceMic");
    event("Next");
    ASSERT_EQ(awaitState("AutoEQPlaceMic"), "AutoEQPlaceMic") << read(*peer, WalkWizardSvs + "TitleString");
    EXPECT_EQ(read(*peer, WalkWizardSvs + "CurrentMicPosition"), "Two");
    event("Next");
    ASSERT_EQ(awaitState("ShowAutoEQResults"), "ShowAutoEQResults") << read(*peer, WalkWizardSvs + "TitleString");
    event("Next");

    // The end: the user's configuration back, with the results in it.
    ASSERT_EQ(awaitState("Inactive = 0"), "Inactive = 0") << read(*peer, WalkWizardSvs + "WizardStatus");
    EXPECT_EQ(read(*peer, R"(\\Node\Config\SV\Command:Status)"), "Load:Complete");
    EXPECT_EQ(objectsOfPreset().find("FindChirpGain"), std::string::npos);

    const std::string autoEq = R"(\\Preset\AutoEQ1\SV\)";
    for (int band = 0; band < 10; ++band) {
        const std::string prefix = autoEq + "Band_" + std::to_string(band + 1) + "_AutoEQ";
        EXPECT_DOUBLE_EQ(shownNumber(read(*peer, prefix + "Frequency")), bandFrequencies[band]) << band;
        EXPECT_DOUBLE_EQ(std::stod(read(*peer, prefix + "Gain")), bandGains[band]) << band;
        EXPECT_DOUBLE_EQ(std::stod(read(*peer, prefix + "Q")), bandQs[band]) << band;
        EXPECT_DOUBLE_EQ(std::stod(read(*peer, prefix + "Slope")), 3) << band;
        EXPECT_EQ(read(*peer, prefix + "Type"), "Bell") << band;
    }
    EXPECT_EQ(read(*peer, autoEq + "ViraRI"), "On");
    EXPECT_EQ(read(*peer, autoEq + "Flatten"), "ViraRI");
    std::string targetText;
    for (const MeasurementCurve::Point& point : targetCurve)
        targetText += (targetText.empty() ? "" : " ") + MeasurementCurve::magnitudeText(point.magnitude);
    EXPECT_EQ(read(*peer, autoEq + "Target"), targetText);

    // Trims of the outputs that settled; the skipped one keeps the user's gain.
    const std::pair<int, double> trims[] = {{1, -1.0}, {3, 0}, {4, 1.0}, {5, 2.0}, {6, -2.0}};
    for (const auto& trim : trims)
        EXPECT_DOUBLE_EQ(std::stod(read(*peer, OutputGains + "Channel_" + std::to_string(trim.first) + "_Gain")),
                         trim.second)
            << trim.first;
    EXPECT_EQ(read(*peer, OutputGains + "Channel_2_Gain"), userGain);
}

} // namespace
