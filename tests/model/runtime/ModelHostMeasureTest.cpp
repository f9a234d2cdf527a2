// The measurement flow through the model host as a client drives it, with the
// host's DSP stand-in and no measuring waits: a measuring chain loaded by
// Reconfig, the row choice, the test-tone search and Zadiv Aradez.

#include "ModelHostMeasureClient.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

namespace {

using HostTest::ModelHostMeasureClient;

const std::string MeasureWizardSvs = R"(\\Node\Wizard\SV\)";

// The search finds a level; the reference and three outputs are measured, the
// last one too far off to trim.
const char* const dspScript = R"({
  "FindChirpGain": [{"after": 100, "code": 7},
                    {"after": 100, "code": 9, "meters": {"p_GainMeter": -30, "p_SignalLevelMeter": -40}}],
  "LevelAssist": [{"after": 100, "code": 7}, {"after": 100, "code": 8, "meters": {"p_AdjustAmountMeter": 0.4, "p_SignalLevelMeter": -42}},
                  {"after": 100, "code": 7}, {"after": 100, "code": 8, "meters": {"p_AdjustAmountMeter": 2.0}},
                  {"after": 100, "code": 7}, {"after": 100, "code": 8, "meters": {"p_AdjustAmountMeter": -1.5}},
                  {"after": 100, "code": 7}, {"after": 100, "code": 8, "meters": {"p_AdjustAmountMeter": 3.5}}]
})";

class ModelHostMeasureTest : public ModelHostMeasureClient
{
protected:
    void SetUp() override
    {
        ModelHostMeasureClient::SetUp();
        startWithDspScript(dspScript);
    }

    // The default configuration with "Stereo 2-Way" at row 1, built for measuring.
    static Json::Value measuringChain()
    {
        return crossoverConfiguration(R"([["Out_CrossoverIIR", "Stereo 2-Way"], ["Out_CrossoverIIR", "Mono Fullrange"],
                                          ["Out_CrossoverIIR", "Mono Fullrange"]])",
                                      true, "ViraRI");
    }
};

TEST_F(ModelHostMeasureTest, ZadivAradezOnAMeasuringChainLoadedByReconfig)
{
    Json::Value params(Json::arrayValue);
    params.append(measuringChain());
    const Json::Value reply = reconfigure(params);
    ASSERT_TRUE(reply["error"].isNull()) << reply;

    set(*peer, MeasureWizardSvs + "WizardState", "SelectAutoEqObject");
    peer->send("ls \"" + MeasureWizardSvs + "WizardAutoEqSelect\\EN\"\r\n");
    EXPECT_EQ("ls \"" + MeasureWizardSvs
                  + "WizardAutoEqSelect\\EN\"\n\t.. : \n\tAutoEQ1 : 0\n\tAutoEQ5 : 1\n\tAutoEQ6 : 2\nendls\n",
              peer->readUntil("endls\n"));
    set(*peer, MeasureWizardSvs + "WizardAutoEqSelect", "AutoEQ1");
    set(*peer, MeasureWizardSvs + "WizardEvent", "Next");
    EXPECT_EQ(read(*peer, MeasureWizardSvs + "AutoEqSelectedCrossoverCode"), "22200");

    set(*peer, MeasureWizardSvs + "WizardState", "SetChirpLevel");
    EXPECT_EQ(await(*peer, MeasureWizardSvs + "TitleString", "Checking Left Low level..."),
              "Checking Left Low level...");
    EXPECT_EQ(await(*peer, MeasureWizardSvs + "TitleString", "Adjust your Right High amp level."),
              "Adjust your Right High amp level.");
    // The amount shown to the user, value first.
    const std::string adjust = read(*peer, R"(\\Preset\LevelAssist\SV\adjustAmount)");
    EXPECT_EQ(adjust.compare(0, 3, "3.5"), 0) << adjust;
    EXPECT_EQ(read(*peer, MeasureWizardSvs + "WizardState"), "MatchReferenceAdjust");
}

} // namespace
