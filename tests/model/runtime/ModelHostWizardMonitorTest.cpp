// A stage-monitor set-up through the model host's console: two monitors, their
// amplifiers and inputs, applied, and the output names it leaves.

#include "ModelHostWizardWalk.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ModelHostWizardMonitorTest = HostTest::ModelHostWizardWalk;
using HostTest::ChoiceSv;
using HostTest::WizardSv;

// Walks the set-up screen by screen. A row gives the path to write, the value, the screen that
// must follow and, where present, its prompt; a row with an empty path and value chooses nothing
// and only goes on. The bi-amped monitor takes outputs 1 and 2, one amplifier each for high and
// low, so the passive one gets output 3.
TEST_F(ModelHostWizardMonitorTest, ABiAmpedAndAPassiveMonitorAreSetUpAndApplied)
{
    const std::string amp = "<AmplifierInfo Brand='Pelloq' Series='Forge' Model='F1' PoweredSpeaker='False' "
                            "DSP='False' TargetProduct='SonabrickZq8' Version='1.0'/>";
    // Two inputs are what bring up the mode screen, where this monitor can be made bi-amped.
    const std::string twoInputs = "<Cabinet Version = '1' Brand='Brixhall' Series='Nova' Model='M2' Type='2Way' "
                                  "Usage='General' InputCount='2' DriverCount='2' Powered='False' Locked='False'/>";
    const std::string passive = "<Cabinet Version = '1' Brand='Custom' Series='Custom' Model='Custom' Type='Passive' "
                                "Usage='General' InputCount='1' DriverCount='1' Powered='False' Locked='False'/>";
    // A run of the whole set-up shows the connections after the apply.
    set(WizardSv + "WizardRunAll", "Setup");
    // A fatal failure inside a helper only leaves that helper. The macro ends the test as well, so
    // that later steps do not run from the wrong screen.
    ASSERT_NO_FATAL_FAILURE(toItemsToSetup());
    ASSERT_NO_FATAL_FAILURE(walk({
        {ChoiceSv + "WizardItemsToSetup", "Stage Monitors", "SelectMonitorSpeaker", "monitor 1 speaker:"},
        {ChoiceSv + "Monitor1Speaker", twoInputs, "SelectMonitorMode", "Select monitor 1 speaker mode:"},
        {WizardSv + "WizardGenericEnumChoice", "Bi-Amped", "PromptAddAnotherMonitor", "Add another monitor?"},
        {WizardSv + "WizardChoice", "Yes", "SelectMonitorSpeaker", "monitor 2 speaker:"},
        // A passive monitor 2 of one input: no mode screen.
        {ChoiceSv + "Monitor2Speaker", passive, "PromptAddAnotherMonitor", "Add another monitor?"},
        {WizardSv + "WizardChoice", "No", "SelectMonitorAmplifier", "monitor 1 high amp:"},
        {ChoiceSv + "Output1Amp", amp, "SelectMonitorAmplifierLevel", "Match your monitor 1 high amp level to this:"},
        {"", "", "SelectMonitorAmplifier", "monitor 1 low amp:"},
        {ChoiceSv + "Output2Amp", amp, "SelectMonitorAmplifierLevel", "Match your monitor 1 low amp level to this:"},
        {"", "", "SelectMonitorAmplifier", "monitor 2 amp:"},
        {ChoiceSv + "Output3Amp", amp, "SelectMonitorAmplifierLevel", "Match your monitor 2 amp level to this:"},
        {"", "", "SelectMonitorInput", "Select input for monitor 1:"},
        {WizardSv + "WizardSourceSelect", "Analog1", "PromptHwlMonitorInput", "Use Hwl on this input?"},
        {WizardSv + "WizardChoice", "No", "SelectMonitorInput", "Select input for monitor 2:"},
        {WizardSv + "WizardSourceSelect", "Analog2", "PromptHwlMonitorInput", "Use Hwl on this input?"},
        {WizardSv + "WizardChoice", "No", "PromptApplySetup"},
    }));
    // The mode reads as the Type of the chosen cabinet, "2Way", and not as the "Bi-Amped" picked
    // on the screen.
    EXPECT_EQ(get(ChoiceSv + "Monitor1SpeakerMode"), "2Way");
    EXPECT_EQ(get(ChoiceSv + "Monitor2SpeakerMode"), "Passive");
    // Follows from the No given when the prompt for another monitor came up the second time.
    EXPECT_EQ(get(ChoiceSv + "Monitor3InUse"), "No");
    // The source chosen as "Analog1" is kept under the name "In1".
    EXPECT_EQ(get(ChoiceSv + "Monitor1Source"), "In1");
    EXPECT_EQ(get(ChoiceSv + "Monitor2Source"), "In2");

    // Going on from the apply prompt carries out the set-up, so the output names are read only
    // after this step.
    ASSERT_NO_FATAL_FAILURE(walk({{"", "", "MakeTheFollowingConnections"}}));
    // Outputs count from 1 and the array from 0, hence the minus one below. The three outputs no
    // monitor uses must have empty names.
    const char* const names[] = {"Monitor 1 High", "Monitor 1 Low", "Monitor 2", "", "", ""};
    for (int output = 1; output <= 6; ++output)
        EXPECT_EQ(get(WizardSv + "WizardXlrOutput" + std::to_string(output) + "Name"), names[output - 1]) << output;
    // The amplifier text given for this output has no sensitivity in it, so the value is one the
    // host supplies.
    EXPECT_EQ(get(ChoiceSv + "Output3AmpSensitivity"), "1.4 Volts");
}

} // namespace
