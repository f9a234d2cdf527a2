// Zadiv Aradez against the DSP stand-in: the reference, the matching, the
// trims kept and the outputs settled.

#include "MeasureTest.h"

namespace WizardTest {
namespace {

// Prepares a stereo two-way chain with row AutoEQ1 selected and fixed FindChirpGain readings, so a
// test can enter GetReference or MatchReference directly without running the chirp search. The
// tests queue DSP answers first, then enter a state and tick until the wizard leaves it.
class MeasureLevel : public MeasureTest
{
protected:
    void SetUp() override
    {
        MeasureTest::SetUp();
        measureStereoTwoWay();
        Kst::DeviceAbstraction& search = da("FindChirpGain", "da_FindChirpGain");
        search.completeSensorRead(search.getParameterId("p_GainMeter"), -30, {0, 0});
        search.completeSensorRead(search.getParameterId("p_SignalLevelMeter"), -40, {0, 0});
    }
    double levelAssist(const std::string& name) { return parameter("LevelAssist", "da_LevelAssist", name); }
    const MeasurementState& measurement() { return wizard().measurement(); }
    // Ticks until the state moves on.
    void run(const std::string& from) { tickWhile(from); }
};

TEST_F(MeasureLevel, ReferenceEntrySetsUpTheMeasurement)
{
    // Channel 5 is opened beforehand so that the later check can tell an output left alone from
    // one that was muted.
    setUnits("ZoneGains", "Channel_5_Mute", 0);
    setUnits("CrossoverIIR1", "Band_2_HPFrequency", 80);
    enter("GetReference");
    EXPECT_EQ(title(), "Checking Left Low level...");
    EXPECT_EQ(wizardSv("WizardChoice"), "No");
    // The measuring order of this crossover starts with index 2, which is Output3 and channel 3
    // when counted from one.
    EXPECT_EQ(wizard().GetLevelAssistOutputValue(), CMoravexWizardState::eLevelAssistOutput::Output3);
    // Only the reference output (channel 3) sounds; unlisted outputs are left alone.
    for (int channel = 1; channel <= 4; ++channel)
        EXPECT_EQ(units("ZoneGains", "Channel_" + std::to_string(channel) + "_Mute"), channel == 3 ? 0 : 1) << channel;
    EXPECT_EQ(units("ZoneGains", "Channel_5_Mute"), 0);
    EXPECT_EQ(levelAssist("p_ChirpGain"), -30);
    // The signal level of -40 from SetUp less the 12 dB reference offset for four outputs gives
    // -52.
    EXPECT_EQ(levelAssist("p_ReferenceLevel"), -40 - 12);
    EXPECT_EQ(levelAssist("p_LowBoundaryFreq"), 80);
    // The upper limit is the band's low-pass frequency, but at most 12000. The cast gives std::min
    // two arguments of the same type.
    EXPECT_EQ(levelAssist("p_HighBoundaryFreq"),
              std::min(12000.0f, static_cast<float>(units("CrossoverIIR1", "Band_2_LPFrequency"))));
    EXPECT_EQ(levelAssist("p_MicDetectThreshold"), -80);
    EXPECT_EQ(levelAssist("p_TargetSnr"), 6);
    // The whole list is compared, so an additional or reordered command fails here too.
    EXPECT_EQ(dsp->commands(), (std::vector<std::string>{"LevelAssist 4", "LevelAssist 1"}));
}

TEST_F(MeasureLevel, AdjustLimits)
{
    // The reference accepts an adjustment of exactly 1 either way, while matching needs less than
    // 3 with auto trim and less than 1 without it. Thus 2.9 is kept as a trim and 3.0 asks for an
    // adjustment. With auto trim off, 0.5 passes but the trim stays 0.
    const struct
    {
        bool reference;
        bool autoTrim;
        double adjust;
        const char* next;
        double trim;
    } cases[] = {
        {true, true, 1.0, "MatchReference", 0},        {true, true, -1.0, "MatchReference", 0},
        {true, true, 1.01, "GetReferenceAdjust", 0},   {true, true, -1.01, "GetReferenceAdjust", 0},
        {false, true, 2.9, "MatchReference", 2.9},     {false, true, -2.9, "MatchReference", -2.9},
        {false, true, 3.0, "MatchReferenceAdjust", 0}, {false, true, -3.0, "MatchReferenceAdjust", 0},
        {false, false, 0.5, "MatchReference", 0},      {false, false, 1.0, "MatchReferenceAdjust", 0},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.adjust) + (c.reference ? " reference" : " match");
        setWizardSv("LevelAssistAutoTrim", c.autoTrim ? "On" : "Off");
        // A matching case needs a reference that passes first, so an adjustment of 0 is queued
        // ahead of the value under test. GetReference uses up the first measurement and
        // MatchReference the second.
        if (!c.reference)
            scriptAdjust(0);
        scriptAdjust(c.adjust);
        enter("GetReference");
        run("GetReference");
        if (!c.reference) {
            ASSERT_EQ(state(), "MatchReference") << what;
            EXPECT_EQ(title(), "Checking Right Low level...") << what;
            run("MatchReference");
        }
        EXPECT_EQ(state(), c.next) << what;
        // The second listed output is channel 4 (index 3).
        if (!c.reference) {
            EXPECT_NEAR(measurement().levelAssistTrim[3], c.trim, 1e-6) << what;
            // An output counts as settled only when its adjustment was accepted; being sent to
            // MatchReferenceAdjust leaves it open.
            EXPECT_EQ(measurement().levelAssistChannelDone[3], std::string(c.next) == "MatchReference") << what;
        }
        // An answer left in the queue would be taken by the next case and shift its measurements.
        EXPECT_EQ(dsp->pendingAnswers(), 0u) << what;
    }
    EXPECT_EQ(sleeps, std::vector<unsigned>(sleeps.size(), 1000));
}

TEST_F(MeasureLevel, StereoTwoWayPassWithOneOutputSkipped)
{
    // Reference, then channels 4, 1 and 2 in the crossover's measuring order.
    scriptAdjust(0.4);
    // Auto trim is in force, so 2.0 becomes the trim of channel 4 and -1.5 that of channel 1,
    // while 3.5 for channel 2 is over the limit and stops the pass.
    scriptAdjust(2.0);
    scriptAdjust(-1.5);
    scriptAdjust(3.5);
    enter("GetReference");
    run("GetReference");
    // The level reported with the reference measurement, -42 from scriptAdjust, replaces the one
    // set on entry.
    EXPECT_FLOAT_EQ(levelAssist("p_ReferenceLevel"), -42);
    // Moving on to the next output keeps the state name, so one call may tick through several
    // outputs. Once the state is MatchReferenceAdjust, the remaining calls return at once.
    run("MatchReference");
    run("MatchReference");
    run("MatchReference");
    ASSERT_EQ(state(), "MatchReferenceAdjust");
    EXPECT_EQ(title(), "Adjust your Right High amp level.");
    EXPECT_EQ(sv(measured("LevelAssist"), "adjustAmount").getValueUnits(Kst::InternalAddress(), false), 3.5);
    // Yes skips channel 2, the last in the order, so the pass completes without settling it.
    answer("Yes");
    event("Next");
    ASSERT_EQ(state(), "LevelAssistComplete");
    EXPECT_EQ(title(), "Zadiv Aradez complete...");

    const MeasurementState& m = measurement();
    // Both arrays are indexed by output from zero, not by measuring step. Index 2 is the
    // reference, settled with no trim, and index 1 is the skipped output, with neither.
    EXPECT_EQ(m.levelAssistTrim, (std::array<double, 6>{-1.5, 0, 0, 2.0, 0, 0}));
    EXPECT_EQ(m.levelAssistChannelDone, (std::array<bool, 6>{true, false, true, true, false, false}));
    for (int channel = 1; channel <= 4; ++channel)
        EXPECT_EQ(units("ZoneGains", "Channel_" + std::to_string(channel) + "_Mute"), 1) << channel;
    // The state holds at exactly 1000 ms and ends only once that time is exceeded.
    tick(1000);
    EXPECT_EQ(state(), "LevelAssistComplete");
    tick(1);
    EXPECT_NE(state(), "LevelAssistComplete");

    // A new pass starts with no trims or settled outputs of this crossover.
    enter("GetReference");
    EXPECT_EQ(measurement().levelAssistTrim, (std::array<double, 6>{}));
    EXPECT_EQ(measurement().levelAssistChannelDone, (std::array<bool, 6>{}));
}

TEST_F(MeasureLevel, TimeOuts)
{
    // No answers are queued, so only the time limit can end the measurement. It must be exceeded:
    // 25000 ms still waits and one more gives up.
    enter("GetReference");
    tick(25000);
    EXPECT_EQ(state(), "GetReference");
    tick(1);
    EXPECT_EQ(state(), "GetReferenceSignalNotHeard");
    EXPECT_EQ(title(), "Test signal not detected.");

    enter("MatchReference");
    tick(25001);
    EXPECT_EQ(state(), "MatchReferenceSignalNotHeard");

    // With nothing left to measure the flow still ends.
    wizard().measurement().levelAssistStep = 4;
    // Step 4 is past the four outputs of this crossover, where the order holds -1. The same time
    // limit then leads to completion instead of the signal error.
    enter("MatchReference");
    EXPECT_EQ(title(), "MatchReference Done");
    tick(25001);
    EXPECT_EQ(state(), "LevelAssistComplete");
}

TEST_F(MeasureLevel, ErrorCodesAndSkippingAfterThem)
{
    dsp->addAnswer("LevelAssist", reply(4));
    enter("GetReference");
    run("GetReference");
    EXPECT_EQ(state(), "GetReferenceHighNoise");
    EXPECT_EQ(title(), "Background noise level has increased too much.");

    // Next repeats the reference, so its good measurement must be queued before the code 6 meant
    // for the first matched output.
    scriptAdjust(0);
    dsp->addAnswer("LevelAssist", reply(6));
    event("Next");
    ASSERT_EQ(state(), "GetReference");
    run("GetReference");
    ASSERT_EQ(state(), "MatchReference");
    run("MatchReference");
    EXPECT_EQ(state(), "MatchReferenceSignalNotEnough");
    // With one crossover in the column, Yes skips the output instead of choosing another row.
    wizard().UpdateColumnContainsOnlyOneObject(CMoravexWizardState::eColumnContainsOnlyOneObject::Yes);
    answer("Yes");
    event("Next");
    EXPECT_EQ(state(), "MatchReference");
    EXPECT_EQ(title(), "Checking Left High level...");
    // The skip moves on to step 2, which is channel 1, and leaves index 3 unsettled.
    EXPECT_EQ(measurement().levelAssistStep, 2);
    EXPECT_FALSE(measurement().levelAssistChannelDone[3]);

    event("Cancel");
    EXPECT_EQ(state(), "MicPosition1");
    const std::vector<std::string>& commands = dsp->commands();
    // Guards the subtraction below, which would wrap around on a shorter list.
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[commands.size() - 2], "LevelAssist 3");
    EXPECT_EQ(commands.back(), "FindChirpGain 3");
}

TEST_F(MeasureLevel, AdvancingPastTheLastOutput)
{
    MeasurementState& m = wizard().measurement();
    // All six entries are filled, so the end is found by the array's length and not by a -1 entry.
    m.levelAssistOutputs = {0, 1, 2, 3, 4, 5};
    m.levelAssistStep = 4;
    wizard().UpdateLevelAssistOutput(CMoravexWizardState::eLevelAssistOutput::Output5);
    wizard().levelMatching().advanceLevelAssistOutput();
    EXPECT_EQ(m.levelAssistStep, 5);
    EXPECT_NE(wizard().GetLevelAssistOutputValue(), CMoravexWizardState::eLevelAssistOutput::Done);
    // At the last entry the step stays at 5, inside the array, and only the output value changes
    // to Done.
    wizard().levelMatching().advanceLevelAssistOutput();
    EXPECT_EQ(m.levelAssistStep, 5);
    EXPECT_EQ(wizard().GetLevelAssistOutputValue(), CMoravexWizardState::eLevelAssistOutput::Done);
}

} // namespace
} // namespace WizardTest
