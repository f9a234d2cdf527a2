// The settings writer: the rebuild first (the configuration object's
// Reconfig), then every band's crossover, output EQ, delay, limiter and output
// gains, read back as the objects' control laws show them.

#include "SpeakerSystemTest.h"

#include "config/MoravexConfig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using WizardTest::SpeakerSystemTest;

// Builds a speaker system from wizard choices, applies it and compares the band objects and output
// gains with expected display texts. Each case starts from the same record: mono two-way ST12
// mains on outputs 1 and 2 and an ST18 sub on output 3. Cases that should finish go through
// buildAndApply, which keeps what apply prints. Cases where apply should throw call build and
// apply themselves, so that the exception text can be compared.
class SpeakerSystemWriterTest : public SpeakerSystemTest
{
protected:
    void SetUp() override
    {
        SpeakerSystemTest::SetUp();
        chooseMonoTwoWayWithSub("ST12", "ST18");
    }
    // The cast is to a reference, so a configuration object of another type throws std::bad_cast
    // here and gives no null pointer to check.
    MoravexConfig& configObject() { return dynamic_cast<MoravexConfig&>(config()); }
    std::string gain(int output) { return text(settings(), "Output" + std::to_string(output) + "Gain"); }
    bool buildAndApply()
    {
        // A failed build leaves its reason in WizardStatus, which goes into the failure text.
        // Returning before the capture starts matters, because gtest allows only one stdout
        // capture at a time.
        if (!builder().build()) {
            ADD_FAILURE() << wizardSv("WizardStatus");
            return false;
        }
        testing::internal::CaptureStdout();
        const bool applied = builder().apply();
        log = testing::internal::GetCapturedStdout();
        return applied;
    }
    // What the latest buildAndApply printed while applying; the cases search it for skipped
    // settings.
    std::string log;
};

TEST_F(SpeakerSystemWriterTest, BandsGetTheirTuningAndTheOutputsTheirAmplifiersLevels)
{
    // One amplifier and sensitivity at three levels gives three input limits: one between two gain
    // steps, one above the top step and one below the lowest.
    chooseAmp(1, "F1", "1.4 Volts", "0"); // max input 15 dBu
    chooseAmp(2, "F1", "1.4 Volts", "50"); // 25 dBu
    chooseAmp(3, "F1", "1.4 Volts", "100"); // 3 dBu
    ASSERT_TRUE(buildAndApply());

    // The rebuild ran first, with the output-EQ types of a tuning made for this processor.
    const Json::Value& rebuilt = configObject().getBuilderConfig();
    const MoravexConfigBuilder& configBuilder = MoravexConfigBuilder::instance();
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(configBuilder.itemType(rebuilt, 9, row), "Out_PEQ_Nd+") << row;

    // "21kHz" and "15.9Hz" (no low-pass, no high-pass) are the ends of the
    // crossover's frequency law, which shows them as "Out".
    const std::map<std::string, std::string> crossover = {
        {"Band_1_HPFrequency", "1.8kHz"}, {"Band_1_HPType", "LR 24"},       {"Band_1_LPFrequency", "Out"},
        {"Band_1_LPType", "LR 48"},       {"Band_1_Gain", "0.0dB"},         {"Band_1_Polarity", "Inverted"},
        {"Band_2_HPFrequency", "90Hz"},   {"Band_2_LPFrequency", "1.8kHz"}, {"Band_2_Polarity", "Normal"},
        {"Sub_HPFrequency", "Out"},       {"Sub_HPType", "LR 48"},          {"Sub_LPFrequency", "90Hz"},
        {"Sub_Gain", "-4.0dB"},
    };
    // All three bands are read from the one crossover object. Neighbours share a corner: 1.8kHz is
    // band 1's high-pass and band 2's low-pass, and 90Hz is band 2's high-pass and the sub's
    // low-pass.
    for (const auto& entry : crossover)
        EXPECT_EQ(chain("CrossoverIIR1", entry.first), entry.second) << entry.first;

    const std::map<std::string, std::string> eq = {
        {"ParametricEQ", "On"},       {"Band_1_Type", "Bell"},       {"Band_1_Frequency", "3.15kHz"},
        {"Band_1_Gain", "-2.5dB"},    {"Band_1_Q", "2.2"},           {"Band_2_Type", "High Shelf"},
        {"Band_2_Slope", "6"},        {"Band_3_Frequency", "800Hz"}, {"Band_4_Type", "Bell"},
        {"Band_4_Frequency", "1kHz"}, {"Band_4_Gain", "0.0dB"},      {"Band_4_Q", "1"},
        {"Band_8_Slope", "3"},
    };
    for (const auto& entry : eq)
        EXPECT_EQ(chain("PEQOut1", entry.first), entry.second) << entry.first;
    EXPECT_EQ(chain("PEQOut2", "ParametricEQ"), "Off");
    EXPECT_EQ(chain("DelayOut1", "Delay"), "On");
    // One delay in three units: 1.25 ms at the speed of sound is about 0.43 m, or 1.41 ft.
    EXPECT_EQ(chain("DelayOut1", "Amount"), "1.25ms/1.41ft/0.43m");
    EXPECT_EQ(chain("DelayOut2", "Delay"), "Off");
    // The amount is compared as well as the switch, so a time left behind a delay that is off
    // would fail.
    EXPECT_EQ(chain("DelayOut2", "Amount"), "0ms/0ft/0m");

    // 15 dBu: +14 dBu, no threshold; 25: +22; 3: +4 and the limiter 1 dB lower.
    EXPECT_EQ(gain(1), "+14 dBu");
    EXPECT_EQ(gain(2), "+22 dBu");
    EXPECT_EQ(gain(3), "+4 dBu");
    EXPECT_EQ(chain("Limiter1", "Threshold"), "0.0dB");
    EXPECT_EQ(chain("Limiter2", "Threshold"), "0.0dB");
    // The lowest gain step, 4 dBu, is 1 dB above this amplifier's 3 dBu, so the limiter takes the
    // difference: 3 - 4 = -1. The limits of 15 and 25 lie above their steps of 14 and 22 and leave
    // the threshold at 0.
    EXPECT_EQ(chain("Limiter3", "Threshold"), "-1.0dB");
    for (const char* limiter : {"Limiter1", "Limiter3"}) {
        EXPECT_EQ(chain(limiter, "Limiter"), "On");
        EXPECT_EQ(chain(limiter, "OverEasy"), "Off");
        EXPECT_EQ(chain(limiter, "PeakStopPlus"), "On");
        EXPECT_EQ(chain(limiter, "Auto"), "On");
        EXPECT_EQ(chain(limiter, "OvershootDb"), "2.0dB");
    }
    EXPECT_EQ(log.find("Wizard settings skipped"), std::string::npos) << log;
}

TEST_F(SpeakerSystemWriterTest, CustomAmplifiersAndUnknownLevelsGetTheirDefaults)
{
    // Only output 2 gets an amplifier; outputs 1 and 3 keep the record's own choice, for which the
    // limiter stays off and the gain is +12 dBu.
    chooseAmp(2, "F1", "1.4 Volts", "no such level");
    ASSERT_TRUE(buildAndApply());
    EXPECT_EQ(chain("Limiter1", "Limiter"), "Off");
    EXPECT_EQ(chain("Limiter1", "Threshold"), "0.0dB");
    EXPECT_EQ(gain(1), "+12 dBu");
    EXPECT_EQ(gain(3), "+12 dBu");
    // Nothing in the data for that level: 20 dBu.
    EXPECT_EQ(chain("Limiter2", "Limiter"), "On");
    // The fallback of 20 dBu is itself a gain step, so it is used unchanged.
    EXPECT_EQ(gain(2), "+20 dBu");
}

TEST_F(SpeakerSystemWriterTest, AnObjectTheChainLacksIsSkippedAndTheRestWritten)
{
    // Stand-ins of the band objects and a rebuild that keeps them, less one.
    placeChain();
    standInReconfig();
    presetVD().removeChild(findChildObject(presetVD(), "DelayOut1").getId());
    ASSERT_TRUE(buildAndApply());
    // Skipping goes by object: the log names the object and setting, while output 2's delay and
    // output 1's limiter must still be written.
    EXPECT_NE(log.find("Wizard settings skipped DelayOut1 Delay: "), std::string::npos) << log;
    EXPECT_EQ(chain("DelayOut2", "Delay"), "Off");
    EXPECT_EQ(chain("Limiter1", "Limiter"), "Off");
    EXPECT_EQ(gain(1), "+12 dBu");
}

TEST_F(SpeakerSystemWriterTest, NothingIsWrittenWhenTheRebuildCannotRunOrFails)
{
    // The build has to succeed before the blocking command starts, so that apply is the only step
    // to meet it.
    ASSERT_TRUE(builder().build());
    const std::string chainBefore = run("ls \\\\Preset");
    const Json::Value configBefore = configObject().getBuilderConfig();
    // Another command still running: the chain is left as it is.
    MoravexCommand::instance().registerMethod(
        "Hold", [](Kst::Console*, auto&&...) { return static_cast<int>(MoravexCommand::InProgress); });
    Json::Value hold;
    hold["method"] = "Hold";
    hold["params"] = Json::Value(Json::arrayValue);
    // The handler answers InProgress, so this command still counts as running when apply asks for
    // its rebuild.
    MoravexCommand::instance().execute(nullptr, hold);
    try {
        builder().apply();
        ADD_FAILURE() << "no failure";
    } catch (const Kst::KstException& error) {
        EXPECT_STREQ(error.what(), "Error: Configuration is busy.");
    }
    EXPECT_EQ(run("ls \\\\Preset"), chainBefore);
    EXPECT_EQ(configObject().getBuilderConfig(), configBefore);
    EXPECT_EQ(gain(1), "+12 dBu");
}

TEST_F(SpeakerSystemWriterTest, AFailedRebuildReportsItsError)
{
    // A rebuild that answers with an error, over stand-ins of the old chain.
    placeChain();
    standInReconfig("Builder failed: no room");
    ASSERT_TRUE(builder().build());
    try {
        builder().apply();
        ADD_FAILURE() << "no failure";
    } catch (const Kst::KstException& error) {
        EXPECT_STREQ(error.what(), "Builder failed: no room");
    }
    EXPECT_EQ(chain("PEQOut1", "ParametricEQ"), "");
}

TEST_F(SpeakerSystemWriterTest, OutputGainStepsAreTheLargestNotAboveTheInputLimit)
{
    // The rows sit on and around the steps: 7.9 still gives +4 while 8 gives +8, so a limit equal
    // to a step may use it. Below the lowest step, as with -3, the result stays at +4, and above
    // the top one at +22.
    const std::vector<std::pair<float, std::string>> rows = {{-3, "+4 dBu"},  {7.9f, "+4 dBu"}, {8, "+8 dBu"},
                                                             {13, "+12 dBu"}, {16, "+14 dBu"},  {19, "+17 dBu"},
                                                             {21, "+20 dBu"}, {22, "+22 dBu"},  {40, "+22 dBu"}};
    for (const auto& row : rows) {
        // The builder counts outputs from 0 and the settings from 1, so index 4 is read back as
        // Output5Gain. Index 6 would be a seventh output and must throw.
        builder().setOutputGain(4, row.first);
        EXPECT_EQ(gain(5), row.second) << row.first;
    }
    EXPECT_THROW(builder().setOutputGain(6, 10), Kst::KstException);
}

} // namespace
