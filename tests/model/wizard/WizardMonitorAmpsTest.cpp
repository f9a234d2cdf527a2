// The monitor outputs' amplifier screens: Custom, K-Lume and adjustable
// amplifiers output by output, the kept and the reset sensitivity and level,
// the way back, and AmpSelectChannel values that name no output.

#include "WizardSetupTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using WizardTest::WizardSetupTest;
using Wizard = CMoravexWizardState;
using Strings = std::vector<std::string>;

// Drives the wizard through the monitor amplifier screens by entering a state and sending Next or
// Previous, then checks the state reached, the title, the AmpSelectChannel variable and the
// OutputN choices in the record. The helpers first put matching answers into the record and the
// machine, because the screens read both, and then enter the screen a test starts from. On each
// screen a test changes either the record or a generic screen variable, and the following Next
// must carry it over. The later tests cover channel values without an output and powered monitors,
// which skip the amplifier screen.
class WizardMonitorAmpsTest : public WizardSetupTest
{
protected:
    // A mono x3 passive PA on outputs 0..2, a passive monitor 1 on output 3
    // and a 2-way monitor 2 on 4 and 5, as the speaker screens leave them.
    void monitorsOnThreeToFive()
    {
        // These choices fill all six outputs: three for the PA, one for the passive monitor and
        // two for the 2-way one. Monitor 3 is set to No outright so that an earlier answer cannot
        // add outputs.
        choose({{"WizardItemsToSetup", "PA System + Stage Monitors"},
                {"WizardPaSystemInUse", "Yes"},
                {"WizardPaOutputFormat", "MonoX3"},
                {"MainSpeakerMode", "Passive"},
                {"UsingSubSpeaker", "No"},
                {"Monitor1InUse", "Yes"},
                {"Monitor1SpeakerMode", "Passive"},
                {"Monitor2InUse", "Yes"},
                {"Monitor2SpeakerMode", "2Way"},
                {"Monitor3InUse", "No"}});
        wizard().SetItemsToSetupValue(Wizard::eItemsToSetup::PaSystemAndStageMonitors);
        // Nothing is left of the six outputs, 6 - 3 - 1 - 2 = 0. This value and the count below
        // are written by hand because no speaker screen runs here to work them out.
        wizard().SetMonitorOutputsAvailableValue(0);
        wizard().SetMonitorCountValue(2);
    }
    // The first monitor output's amplifier screen, coming from the speaker screens.
    void toFirstMonitorAmp()
    {
        monitorsOnThreeToFive();
        // With this flag at Yes the entry picks the first monitor output itself, so no channel is
        // set here. It has to be set before the screen is entered.
        wizard().SetCurrentlySelectingFirstMonitorAmpValue(Wizard::eCurrentlySelectingFirstMonitorAmp::Yes);
        enter("SelectMonitorAmplifier");
        ASSERT_EQ(state(), "SelectMonitorAmplifier");
        // Channel names count from 1, so output 3 of the zero-based layout reads Output4.
        ASSERT_EQ(wizardSv("AmpSelectChannel"), "Output4");
    }
    // A monitors-only set-up at monitor 1's speaker screen, powered speakers in the library.
    void toStageMonitors()
    {
        addExtraTunings();
        choose({{"WizardItemsToSetup", "Stage Monitors"}});
        wizard().SetItemsToSetupValue(Wizard::eItemsToSetup::StageMonitors);
        // The screen is entered directly and not reached by events, so the current monitor has to
        // be named by hand.
        wizard().monitors().setCurrentMonitor(1);
        enter("SelectMonitorSpeaker");
        // A fatal assertion in a helper leaves only the helper. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE so that the test stops as well.
        ASSERT_EQ(state(), "SelectMonitorSpeaker");
    }
    Wizard::eAmpSelectChannel channel() { return wizard().GetAmpSelectChannelValue(); }
    bool error() { return wizard().GetErrorValue() == Wizard::eError::Yes; }
};

TEST_F(WizardMonitorAmpsTest, ACustomAmplifierGoesStraightToTheNextOutputAndAfterTheLastToTheInputs)
{
    toFirstMonitorAmp();
    // A passive monitor has one line, so its title carries no way. The two outputs of monitor 2
    // further down read high and low.
    EXPECT_EQ(title(), "monitor 1 amp:");
    EXPECT_EQ(sv(record(), "Output4Amp").getEnumList(), wizard().getWizardInfo().amplifierList());
    chooseAmp(4, "Custom");
    event("Next");
    // Custom brings no sensitivity or level screen, so a single Next already moves the channel
    // from Output4 to Output5.
    EXPECT_EQ(state(), "SelectMonitorAmplifier");
    EXPECT_EQ(wizardSv("AmpSelectChannel"), "Output5");
    // CurrentMonitor reads 0 while the title names monitor 2. On the way forward it therefore does
    // not tell which monitor an amplifier screen belongs to.
    EXPECT_EQ(wizardSv("CurrentMonitor"), "0");
    EXPECT_EQ(title(), "monitor 2 high amp:");
    EXPECT_EQ(wizard().GetCurrentlySelectingFirstMonitorAmpValue(), Wizard::eCurrentlySelectingFirstMonitorAmp::No);
    // Custom does not count as an amplifier from the list, and this flag records that for the
    // output just left.
    EXPECT_EQ(wizard().GetPreviousMonitorAmpInListValue(), Wizard::ePreviousMonitorAmpInList::No);

    chooseAmp(5, "Custom");
    event("Next");
    EXPECT_EQ(state(), "SelectMonitorAmplifier");
    EXPECT_EQ(title(), "monitor 2 low amp:");
    // Output6 is the last of the six, so the flag turns to Yes here and the next step leaves the
    // amplifier screens.
    EXPECT_EQ(wizard().GetCurrentlySelectingLastMonitorAmpValue(), Wizard::eCurrentlySelectingLastMonitorAmp::Yes);

    // Custom on the last output: the inputs follow and the channel reads Done.
    chooseAmp(6, "Custom");
    event("Next");
    EXPECT_EQ(state(), "SelectMonitorInput");
    // Done is a channel value that stands for no output. Reached by walking past the last output
    // it is normal and must not raise the error flag, whereas an amplifier screen entered with it
    // reports an error.
    EXPECT_EQ(channel(), Wizard::eAmpSelectChannel::Done);
    EXPECT_EQ(wizardSv("AmpSelectChannel"), "Done");
    EXPECT_FALSE(error());
}

TEST_F(WizardMonitorAmpsTest, AKLumeAmplifierPassesItsThreeScreensAndStoresItsLevelFromTheLast)
{
    toFirstMonitorAmp();
    // The amplifier chosen decides the branch: K2 leads to information, maximum analog input and
    // K-Lume sensitivity in place of the plain sensitivity and level screens.
    chooseAmp(4, "K2");
    event("Next");
    ASSERT_EQ(state(), "SelectMonitorAmplifierInfoKLume");
    EXPECT_EQ(title(), "K-Lume amplifier setup:");
    event("Next");
    ASSERT_EQ(state(), "SelectMonitorAmplifierMaxAnalogInputKLume");
    EXPECT_EQ(title(), "Select monitor 1 max analog input:");
    const Strings inputs = offered("WizardGenericAmpSensitivity");
    // Two settings are needed for the first and the last to differ, as the change made below
    // relies on that.
    ASSERT_EQ(inputs.size(), 2u);
    // A new amplifier starts from its first setting.
    EXPECT_EQ(wizardSv("WizardGenericAmpSensitivity"), inputs.front());
    // The screen's variable and the record's choice already agree on entry, before any Next.
    EXPECT_EQ(choice("Output4AmpSensitivity"), inputs.front());
    // Only the generic screen variable is changed. Next has to copy it into Output4AmpSensitivity,
    // which is checked on the following screen.
    setWizardSv("WizardGenericAmpSensitivity", inputs.back());
    event("Next");
    ASSERT_EQ(state(), "SelectMonitorAmplifierSensitivityKLume");
    EXPECT_EQ(title(), "Set monitor 1 sensitivity to this:");
    EXPECT_EQ(choice("Output4AmpSensitivity"), inputs.back());
    const Strings levels = offered("WizardGenericAmpLevel");
    ASSERT_GE(levels.size(), 2u);
    setWizardSv("WizardGenericAmpLevel", levels.back());
    event("Next");
    // K-Lume has no separate level screen, so Next on its sensitivity screen is the step that
    // stores the level in the record.
    EXPECT_EQ(choice("Output4AmpLevel"), levels.back());
    EXPECT_EQ(state(), "SelectMonitorAmplifier");
    EXPECT_EQ(wizardSv("AmpSelectChannel"), "Output5");
    EXPECT_EQ(wizardSv("CurrentMonitor"), "0");
    // The flag describes the output before the current one. It lets Previous choose the K-Lume
    // sensitivity screen, not the plain level screen.
    EXPECT_EQ(wizard().GetPreviousMonitorAmpIsKlumeValue(), Wizard::ePreviousMonitorAmpIsKlume::Yes);

    // Back from the next output's amplifier: to the K-Lume sensitivity screen.
    event("Previous");
    EXPECT_EQ(state(), "SelectMonitorAmplifierSensitivityKLume");
    EXPECT_EQ(wizardSv("AmpSelectChannel"), "Output4");
    // Going back sets CurrentMonitor to 2, the number of monitors, although Output4 belongs to
    // monitor 1.
    EXPECT_EQ(wizardSv("CurrentMonitor"), "2");
    EXPECT_EQ(wizardSv("WizardGenericAmpLevel"), levels.back());
}

TEST_F(WizardMonitorAmpsTest, TheStoredAmplifierKeepsItsSettingsAndAnotherStartsFromItsDefaults)
{
    // The amplifier and its sensitivity must be in the record before the screen is entered,
    // otherwise L5 would count as a new amplifier and be reset. That is why toFirstMonitorAmp is
    // not used here.
    monitorsOnThreeToFive();
    chooseAmp(4, "L5");
    choose({{"Output4AmpSensitivity", "Steps B"}});
    wizard().SetCurrentlySelectingFirstMonitorAmpValue(Wizard::eCurrentlySelectingFirstMonitorAmp::Yes);
    enter("SelectMonitorAmplifier");
    ASSERT_EQ(state(), "SelectMonitorAmplifier");

    // The same amplifier again: its sensitivity and level stay.
    wizard().amplifiers().setupAmpLevelChoices("Output4Amp", false);
    // The call above fills the level list for the stored amplifier, so a level that really exists
    // can be taken. The at() call throws if fewer than four are offered.
    const std::string level = offered("WizardGenericAmpLevel").at(3);
    // The level goes into the record while the amplifier screen is open. The next event leaves the
    // amplifier unchanged and so must not overwrite it with a suggestion.
    choose({{"Output4AmpLevel", level}});
    event("Next");
    ASSERT_EQ(state(), "SelectMonitorAmplifierSensitivity");
    EXPECT_EQ(title(), "Select monitor 1 amp sensitivity:");
    EXPECT_EQ(offered("WizardGenericAmpSensitivity"), (Strings{"Steps A", "Steps B", "Steps C", "One", "All 20"}));
    // Steps B is the second entry, so showing it proves that the value came from the record and
    // not from the default, which is the first.
    EXPECT_EQ(wizardSv("WizardGenericAmpSensitivity"), "Steps B");
    event("Next");
    ASSERT_EQ(state(), "SelectMonitorAmplifierLevel");
    EXPECT_EQ(title(), "Match your monitor 1 amp level to this:");
    EXPECT_EQ(wizardSv("WizardGenericAmpLevel"), level);
    EXPECT_EQ(choice("Output4AmpLevel"), level);

    // Back to the amplifier screen and another amplifier of one sensitivity:
    // its first sensitivity and its suggested level; no sensitivity screen.
    event("Previous");
    ASSERT_EQ(state(), "SelectMonitorAmplifierSensitivity");
    event("Previous");
    ASSERT_EQ(state(), "SelectMonitorAmplifier");
    // F1 differs from the stored L5, so Next must drop both settings that were kept until now.
    chooseAmp(4, "F1");
    event("Next");
    ASSERT_EQ(state(), "SelectMonitorAmplifierLevel");
    // The only sensitivity of F1 is stored even though no screen showed it.
    EXPECT_EQ(choice("Output4AmpSensitivity"), "1.4 Volts");
    EXPECT_NE(choice("Output4AmpLevel"), level);
    EXPECT_EQ(wizardSv("WizardGenericAmpLevel"), choice("Output4AmpLevel"));
    // This flag marks that the sensitivity screen was skipped for the current amplifier.
    EXPECT_EQ(wizard().GetCurrentMonitorAmpHasSensitivityValue(), Wizard::eCurrentMonitorAmpHasSensitivity::No);
    event("Next");
    EXPECT_EQ(state(), "SelectMonitorAmplifier");
    EXPECT_EQ(wizardSv("AmpSelectChannel"), "Output5");
}

TEST_F(WizardMonitorAmpsTest, AChangedSensitivitySelectsTheSuggestedLevelAndAnUnchangedOneKeepsTheLevel)
{
    monitorsOnThreeToFive();
    chooseAmp(5, "L5");
    choose({{"Output5AmpSensitivity", "Steps A"}});
    // The channel is set directly and the first-amplifier flag is left alone, so the walk starts
    // in the middle, at the high way of monitor 2.
    wizard().UpdateAmpSelectChannel(Wizard::eAmpSelectChannel::Output5);
    enter("SelectMonitorAmplifier");
    event("Next");
    ASSERT_EQ(state(), "SelectMonitorAmplifierSensitivity");
    EXPECT_EQ(title(), "Select monitor 2 high amp sensitivity:");
    // The levels are already filled on the sensitivity screen, so one can be stored before the
    // level screen opens. Next with the same sensitivity must keep it.
    const std::string kept = offered("WizardGenericAmpLevel").at(1);
    choose({{"Output5AmpLevel", kept}});
    event("Next");
    ASSERT_EQ(state(), "SelectMonitorAmplifierLevel");
    EXPECT_EQ(wizardSv("WizardGenericAmpLevel"), kept);

    event("Previous");
    ASSERT_EQ(state(), "SelectMonitorAmplifierSensitivity");
    // A different sensitivity makes the stored level obsolete: Next refills the level list and
    // selects the suggested one.
    setWizardSv("WizardGenericAmpSensitivity", "Steps B");
    event("Next");
    ASSERT_EQ(state(), "SelectMonitorAmplifierLevel");
    EXPECT_EQ(choice("Output5AmpSensitivity"), "Steps B");
    // The six levels belong to Steps B, so the list was rebuilt for the new sensitivity.
    EXPECT_EQ(offered("WizardGenericAmpLevel").size(), 6u);
    EXPECT_EQ(wizardSv("WizardGenericAmpLevel"), choice("Output5AmpLevel"));
    EXPECT_NE(choice("Output5AmpLevel"), "0");
}

TEST_F(WizardMonitorAmpsTest, PreviousOnTheFirstMonitorOutputReturnsToTheSpeakerScreens)
{
    struct Case
    {
        int outputsLeft;
        const char* screen;
    };
    // With no output left there was no question about another monitor, so the last speaker screen
    // was the mode screen of the 2-way monitor 2. With one left the question came last.
    for (const Case& c : {Case{0, "SelectMonitorMode"}, Case{1, "PromptAddAnotherMonitor"}}) {
        SCOPED_TRACE(c.screen);
        toFirstMonitorAmp();
        // This must follow toFirstMonitorAmp, which sets the value to 0 itself.
        wizard().SetMonitorOutputsAvailableValue(c.outputsLeft);
        event("Previous");
        EXPECT_EQ(state(), c.screen);
        EXPECT_EQ(wizardSv("CurrentMonitor"), "2");
        enter("Inactive");
    }
}

// A client may write WizardState with any channel: no screen indexes an
// output that is not there.
TEST_F(WizardMonitorAmpsTest, AChannelNamingNoOutputReportsTheAmpNameError)
{
    const Strings screens = {"SelectMonitorAmplifier",
                             "SelectMonitorAmplifierInfoKLume",
                             "SelectMonitorAmplifierMaxAnalogInputKLume",
                             "SelectMonitorAmplifierSensitivityKLume",
                             "SelectMonitorAmplifierSensitivity",
                             "SelectMonitorAmplifierLevel"};
    // Two values, six screens and three inputs give 36 combinations, each prepared from scratch in
    // the innermost loop.
    for (const auto value : {Wizard::eAmpSelectChannel::None, Wizard::eAmpSelectChannel::Done}) {
        for (const std::string& screen : screens) {
            // The empty input stands for entering the screen without sending an event.
            for (const char* input : {"", "Next", "Previous"}) {
                SCOPED_TRACE(screen + " " + input + " " + std::to_string(static_cast<int>(value)));
                monitorsOnThreeToFive();
                // At Yes the entry would choose the first monitor output itself and replace the
                // channel value under test.
                wizard().SetCurrentlySelectingFirstMonitorAmpValue(Wizard::eCurrentlySelectingFirstMonitorAmp::No);
                // The error flag and the status text survive from the previous combination.
                // Without clearing them the checks below could pass on old values.
                wizard().UpdateError(Wizard::eError::No);
                wizard().context().setWizardStatus("");
                // Entered with that channel, or with a good one that changes
                // before the input.
                const bool entering = *input == '\0';
                wizard().UpdateAmpSelectChannel(entering ? value : Wizard::eAmpSelectChannel::Output4);
                enter(screen);
                // The K-Lume information screen touches no output.
                const bool toInformation =
                    (entering && screen == "SelectMonitorAmplifierInfoKLume")
                    || (std::string(input) == "Previous" && screen == "SelectMonitorAmplifierMaxAnalogInputKLume");
                if (toInformation) {
                    if (!entering) {
                        wizard().UpdateAmpSelectChannel(value);
                        event(input);
                    }
                    EXPECT_EQ(state(), "SelectMonitorAmplifierInfoKLume");
                    EXPECT_FALSE(error());
                } else {
                    // Next and Previous from the information screen also belong in this branch,
                    // because leaving it in either direction needs the output again.
                    if (!entering) {
                        // With the good channel Output4 the screen must open normally first, so
                        // that the error can only come from the change made before the input.
                        ASSERT_EQ(state(), screen);
                        wizard().UpdateAmpSelectChannel(value);
                        event(input);
                    }
                    EXPECT_EQ(wizardSv("WizardStatus"), "Error: Amp Name not found.");
                    // DisplayError takes the flag; the level screen has no rule for it.
                    EXPECT_TRUE(state() == "DisplayError" || error()) << state();
                }
                enter("Inactive");
            }
        }
    }
}

// The screens from the speaker screens on, for monitors chosen there.
TEST_F(WizardMonitorAmpsTest, APoweredMonitorHasOnlyItsLevelScreen)
{
    ASSERT_NO_FATAL_FAILURE(toStageMonitors());
    // Monitor 1 keeps the passive Custom cabinet; monitor 2 is powered.
    event("Next");
    // The Custom cabinet has a single input, so no mode screen comes between the speaker and this
    // question.
    ASSERT_EQ(state(), "PromptAddAnotherMonitor");
    setWizardSv("WizardChoice", "Yes");
    event("Next");
    ASSERT_EQ(state(), "SelectMonitorSpeaker");
    // The reply to the write is compared by its first four characters. Anything but a setr reply
    // stops the test before Next is sent.
    ASSERT_EQ(setQuoted("Monitor2Speaker", cabinetXml("P8")).compare(0, 4, "setr"), 0);
    event("Next");
    ASSERT_EQ(state(), "PromptAddAnotherMonitor");
    setWizardSv("WizardChoice", "No");
    event("Next");
    ASSERT_EQ(state(), "SelectMonitorAmplifier");
    EXPECT_EQ(title(), "monitor 1 amp:");
    // The flag looks one output ahead: while Output1 is being set up, it already says that Output2
    // feeds a powered speaker.
    EXPECT_EQ(wizard().GetNextMonitorIsPoweredSpeakerValue(), Wizard::eNextMonitorIsPoweredSpeaker::Yes);
    chooseAmp(1, "F1");
    event("Next");
    ASSERT_EQ(state(), "SelectMonitorAmplifierLevel");
    EXPECT_EQ(title(), "Match your monitor 1 amp level to this:");
    event("Next");
    // The state name stays the same from one output to the next, since the powered monitor skips
    // the amplifier and sensitivity screens. Only the channel and the title show that the walk has
    // moved on.
    ASSERT_EQ(state(), "SelectMonitorAmplifierLevel");
    EXPECT_EQ(wizardSv("AmpSelectChannel"), "Output2");
    EXPECT_EQ(title(), "Set powered monitor 2 to accept line level input and match the level to this:");
    EXPECT_EQ(offered("WizardGenericAmpLevel"), (Strings{"0 dB", "-6 dB"}));

    // Back from the powered output to the amplifier output's level screen.
    event("Previous");
    ASSERT_EQ(state(), "SelectMonitorAmplifierLevel");
    EXPECT_EQ(wizardSv("AmpSelectChannel"), "Output1");
    EXPECT_EQ(wizardSv("CurrentMonitor"), "2");
    EXPECT_EQ(title(), "Match your monitor 1 amp level to this:");
    // The first Next goes to the powered Output2 again and the second one leaves it for the
    // inputs.
    event("Next");
    event("Next");
    EXPECT_EQ(state(), "SelectMonitorInput");
}

TEST_F(WizardMonitorAmpsTest, APoweredFirstMonitorGoesBackFromItsLevelToTheSpeakerScreens)
{
    ASSERT_NO_FATAL_FAILURE(toStageMonitors());
    ASSERT_EQ(setQuoted("Monitor1Speaker", cabinetXml("P8")).compare(0, 4, "setr"), 0);
    event("Next");
    ASSERT_EQ(state(), "PromptAddAnotherMonitor");
    setWizardSv("WizardChoice", "No");
    event("Next");
    // When the first output is powered, the walk begins at its level screen and no amplifier is
    // asked for.
    ASSERT_EQ(state(), "SelectMonitorAmplifierLevel");
    EXPECT_EQ(wizardSv("AmpSelectChannel"), "Output1");
    EXPECT_EQ(title(), "Set powered monitor 1 to accept line level input and match the level to this:");
    // As a K-Lume amplifier before an output of an earlier walk leaves it:
    // there is no K-Lume screen before the first monitor output.
    wizard().SetPreviousMonitorAmpIsKlumeValue(Wizard::ePreviousMonitorAmpIsKlume::Yes);
    event("Previous");
    // Had the leftover flag been followed, Previous would have opened a K-Lume screen for an
    // output before the first.
    EXPECT_EQ(state(), "PromptAddAnotherMonitor");
    EXPECT_EQ(wizardSv("CurrentMonitor"), "1");
}

TEST_F(WizardMonitorAmpsTest, AMonitorMadePoweredForgetsTheAmplifierChosenForItsOutput)
{
    ASSERT_NO_FATAL_FAILURE(toStageMonitors());
    event("Next");
    setWizardSv("WizardChoice", "No");
    event("Next");
    ASSERT_EQ(state(), "SelectMonitorAmplifier");
    // L5 offers several sensitivities, so the walk gets as far as the sensitivity screen and
    // leaves its settings behind for Output1.
    chooseAmp(1, "L5");
    event("Next");
    ASSERT_EQ(state(), "SelectMonitorAmplifierSensitivity");
    // Back to the speaker and a powered one instead.
    for (const char* screen : {"SelectMonitorAmplifier", "PromptAddAnotherMonitor", "SelectMonitorSpeaker"}) {
        event("Previous");
        ASSERT_EQ(state(), screen);
    }
    ASSERT_EQ(setQuoted("Monitor1Speaker", cabinetXml("P8")).compare(0, 4, "setr"), 0);
    event("Next");
    setWizardSv("WizardChoice", "No");
    event("Next");
    ASSERT_EQ(state(), "SelectMonitorAmplifierLevel");
    // L5 had a sensitivity screen, the powered speaker has none. Were the flag still Yes, Previous
    // from the level would lead to a sensitivity screen and not to the speaker question.
    EXPECT_EQ(wizard().GetCurrentMonitorAmpHasSensitivityValue(), Wizard::eCurrentMonitorAmpHasSensitivity::No);
    event("Previous");
    EXPECT_EQ(state(), "PromptAddAnotherMonitor");
}

} // namespace
