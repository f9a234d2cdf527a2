// The test-tone level search against the DSP stand-in.

#include "MeasureTest.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace WizardTest {
namespace {

class MeasureChirp : public MeasureTest
{
protected:
    void SetUp() override
    {
        MeasureTest::SetUp();
        measureStereoTwoWay();
    }
    double search(const std::string& name) { return parameter("FindChirpGain", "da_FindChirpGain", name); }
    // Gives the arguments of the search commands in the order sent. The name has 13 characters,
    // and 14 skips the blank as well, so "FindChirpGain 3" yields "3". A command without an
    // argument would make substr throw.
    std::vector<std::string> searchCommands()
    {
        std::vector<std::string> found;
        for (const std::string& command : dsp->commands())
            if (command.compare(0, 13, "FindChirpGain") == 0)
                found.push_back(command.substr(14));
        return found;
    }
};

TEST_F(MeasureChirp, EntryPreparesOutputsAndSearch)
{
    // The values set here differ from what entry must leave behind: channel 2 is at -6 and channel
    // 3 is muted, so the loop over the four channels below can tell a reset from an untouched
    // value.
    setUnits("CrossoverIIR1", "Band_1_HPFrequency", 1200);
    setUnits("CrossoverIIR1", "Band_2_HPFrequency", 63.5);
    // Makes sure the half hertz survived the write; without it the check for 63 further down would
    // not show that the fraction is cut off.
    ASSERT_EQ(units("CrossoverIIR1", "Band_2_HPFrequency"), 63.5);
    setUnits("CrossoverIIR1", "Band_1_LPFrequency", 20100);
    setUnits("OutputGains", "Channel_2_Gain", -6);
    setUnits("ZoneGains", "Channel_3_Mute", 1);
    enter("MicPosition1");
    EXPECT_EQ(title(), "Connect RTA mic and place it as shown.");
    // The command list is not cleared in this test, so the later check for "3", "4", "1" includes
    // this first entry.
    EXPECT_EQ(searchCommands(), (std::vector<std::string>{"3"}));
    event("Next");
    ASSERT_EQ(state(), "SetChirpLevel");
    EXPECT_EQ(title(), "Setting test tone level...");
    EXPECT_EQ(wizardSv("WizardChoice"), "No");
    for (int channel = 1; channel <= 4; ++channel) {
        EXPECT_EQ(units("ZoneGains", "Channel_" + std::to_string(channel) + "_Mute"), 0) << channel;
        EXPECT_EQ(units("OutputGains", "Channel_" + std::to_string(channel) + "_Gain"), 0) << channel;
    }
    // The lower of the two high-pass frequencies, 63.5 rather than 1200, gives the boundary, cut
    // to 63 and not rounded to 64. The upper boundary is 12000 although band 1's low pass was set
    // to 20100.
    EXPECT_EQ(search("p_LowBoundaryFreq"), 63);
    EXPECT_EQ(search("p_HighBoundaryFreq"), 12000);
    EXPECT_FLOAT_EQ(search("p_TargetSnr"), 18.0f);
    // The maximum lies a whole number of increments above the start: -51 + 6 * 6 = -15.
    EXPECT_EQ(search("p_ChirpGainStart"), -51);
    EXPECT_EQ(search("p_ChirpGainIncrement"), 6);
    EXPECT_EQ(search("p_MaxChirpGain"), -15);
    EXPECT_EQ(search("p_MicDetectThreshold"), -80);
    EXPECT_EQ(search("p_MaxNoiseFloor"), -25);
    EXPECT_EQ(searchCommands(), (std::vector<std::string>{"3", "4", "1"}));
    // The mixer feeds the crossover's two inputs.
    EXPECT_EQ(units("AutoEQMixer", "Output_2_Input_4_Mute"), 0);
    EXPECT_EQ(units("AutoEQMixer", "Output_3_Input_1_Mute"), 1);

    // A file that cannot be opened leaves the text empty, so this comparison also proves that
    // entry created the file.
    std::ifstream debug(wizard().measurement().debugFilePath);
    std::stringstream text;
    text << debug.rdbuf();
    EXPECT_EQ(text.str(), "Debug Output from ViraRI Wizard\n\n");
}

TEST_F(MeasureChirp, PollsAgainOnlyAfterMoreThan200Ms)
{
    // Both codes mean another poll, but they differ in the command sent before it: 7 sends "2" and
    // 8 sends "1". The second scripted answer, 9, ends the search.
    for (double code : {7.0, 8.0}) {
        dsp->addAnswer("FindChirpGain", reply(code, {}, 0));
        dsp->addAnswer("FindChirpGain", reply(9, {}, 0));
        sleeps.clear();
        enter("SetChirpLevel");
        tick();
        EXPECT_EQ(sleeps, (std::vector<unsigned>{750})) << code;
        EXPECT_EQ(searchCommands().back(), code == 7 ? "2" : "1") << code;
        // The wait has to exceed 200 ms: at exactly 200 nothing happens, and the next millisecond
        // triggers the second poll with its own 750 sleep.
        tick(200);
        EXPECT_EQ(state(), "SetChirpLevel") << code;
        tick(1);
        EXPECT_EQ(state(), "GetReference") << code;
        EXPECT_EQ(sleeps, (std::vector<unsigned>{750, 750})) << code;
        EXPECT_EQ(wizard().GetFindChirpGainResultValue(), CMoravexWizardState::eFindChirpGainResult::ChirpGainFound);
    }
}

TEST_F(MeasureChirp, NoAnswerIsAnErrorAfterMoreThan25Seconds)
{
    enter("SetChirpLevel");
    // The limit is strict as well: 25000 ms still waits, 25001 gives up. No sleep is recorded
    // because no answer arrived.
    tick(25000);
    EXPECT_EQ(state(), "SetChirpLevel");
    tick(1);
    EXPECT_EQ(state(), "SetChirpLevelSignalNotHeard");
    EXPECT_EQ(title(), "Signal level at RTA Mic too low or too much background noise.");
    EXPECT_TRUE(sleeps.empty());
    // "No" measures again.
    event("Next");
    EXPECT_EQ(state(), "SetChirpLevel");
}

TEST_F(MeasureChirp, ResultCodesLeadToTheirScreens)
{
    // The last three rows are values that match no code: a fraction below 1, not a number, and one
    // far too large for an integer. All of them go on to GetReference. The "\\n" in a title is a
    // backslash and an n, not a line break.
    const struct
    {
        double code;
        const char* next;
        const char* title;
    } cases[] = {
        {1, "SetChirpLevelNoMic", "No RTA mic detected.\\nCheck connection."},
        {2, "SetChirpLevelClip", "RTA Mic Input clip detected."},
        {3, "SetChirpLevelTooMuchNoise", "Environment too noisy."},
        {4, "SetChirpLevelSignalNotHeard", "Signal level at RTA Mic too low or too much background noise."},
        {5, "SetChirpLevelSignalNotEnough", "Signal level at RTA Mic too low or too much background noise."},
        {6, "SetChirpLevelSignalAcceptable", "Test signal too quiet, or \\ntoo much background noise."},
        {0.4, "GetReference", "Checking Left Low level..."},
        {std::nan(""), "GetReference", "Checking Left Low level..."},
        {1e30, "GetReference", "Checking Left Low level..."},
    };
    for (const auto& c : cases) {
        enter("SetChirpLevel");
        // Cleared after entry, so the single sleep expected below belongs to the tick that
        // evaluates the meter.
        sleeps.clear();
        // The meter as the DSP would leave it, clamped or not by its range.
        Kst::DeviceAbstraction& search = da("FindChirpGain", "da_FindChirpGain");
        search.completeSensorRead(search.getParameterId("p_ResultMeter"), c.code, {0, 0});
        tick();
        EXPECT_EQ(state(), c.next) << c.code;
        EXPECT_EQ(title(), c.title) << c.code;
        EXPECT_EQ(sleeps.size(), 1u) << c.code;
    }
}

TEST_F(MeasureChirp, LeavingCancelsTheSearch)
{
    // Both ways out lead to the same screen, and the last search command must be "3".
    for (const char* input : {"Previous", "Cancel"}) {
        enter("SetChirpLevel");
        event(input);
        EXPECT_EQ(state(), "MicPosition1") << input;
        EXPECT_EQ(searchCommands().back(), "3") << input;
    }
}

} // namespace
} // namespace WizardTest
