// The start of the system setup, the PA input screens with their source
// lists, and the XLR input jacks and clock reference those sources need.

#include "WizardSetupTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using WizardTest::WizardSetupTest;
using Wizard = CMoravexWizardState;
using Strings = std::vector<std::string>;

// The order carries meaning, since the position is the source number: Analog1 is 0, Analog3 is 2,
// AES1 is 3 and AES4 is 6. An option card's eight channels follow as 7 to 14.
const Strings OwnInputs = {"Analog1", "Analog2", "Analog3", "AES1", "AES2", "AES3", "AES4"};

// Walks the start of the setup flow and tests the source rules behind its input screens. The
// helpers bring a first run to the first input screen, write processor settings over the console
// and prepare choices for card channels. Picks pass through the screens and leave requests for
// jack formats and the clock in the wizard's values; the settings themselves change only at the
// apply, which some tests call directly.
class WizardSetupStartTest : public WizardSetupTest
{
protected:
    // A stereo PA's first input screen of a first run.
    void toFirstInput(const std::string& format = "Stereo")
    {
        startToInputFormat();
        ASSERT_EQ(state(), "SelectPaInputFormat");
        // Set only now, because a first run resets the choices to their defaults on its way here
        // and would overwrite an earlier format.
        setChoice("WizardPaInputFormat", format);
        event("Next");
        ASSERT_EQ(state(), "SelectFirstPaInput");
    }
    void setSettings(const std::string& name, const std::string& value)
    {
        // The quotes keep a value with spaces, such as AES 1&2, together as one argument. A reply
        // not starting with "setr" means the value was refused.
        ASSERT_EQ(run("set \\\\Node\\Settings\\SV\\" + name + " \"" + value + "\"").compare(0, 4, "setr"), 0) << name;
    }
    std::string settingsSv(const std::string& name) { return consoleGet("\\\\Node\\Settings\\SV\\" + name); }
    // A source choice that may name a channel of an option card.
    void widen(const std::string& choiceName)
    {
        // Source choices come in two number types, so the wider one is tried first. The second
        // cast is to a reference and throws if neither fits. The limit 14 is the eighth card
        // channel: seven own inputs are 0 to 6, the card's are 7 to 14.
        auto* typed = dynamic_cast<Kst::SV<Kst::ULong>*>(&sv(record(), choiceName));
        if (typed)
            typed->setMax(14);
        else
            dynamic_cast<Kst::SV<Kst::UByte>&>(sv(record(), choiceName)).setMax(14);
    }
    // Both cards' input channels, named "<prefix> <channel>".
    void nameCardChannels(const std::string& prefix = "Stage")
    {
        // Both cards get the names, so a test can change the hardware version without naming
        // channels again.
        for (const char* name : {"Dante", "WexX"}) {
            Kst::OxaObject& card = findChildObject(nodeVD(), name);
            for (int channel = 1; channel <= 8; ++channel)
                set(card, "Channel_" + std::to_string(channel) + "_InputName", prefix + " " + std::to_string(channel));
        }
    }
    // A source choice's number.
    int source(const std::string& name)
    {
        // The units come back as a floating point number; source numbers are whole, so the cast
        // loses nothing.
        return static_cast<int>(sv(record(), name).getValueUnits(Kst::InternalAddress(), false));
    }
    bool error() { return wizard().GetErrorValue() == Wizard::eError::Yes; }
};

TEST_F(WizardSetupStartTest, TheStartScreenShowsForJustOverASecond)
{
    // Two outputs start bridged so that the loop below proves a reset and does not just read
    // defaults.
    setChoice("Output3AmpBridgeMode", "Yes");
    setChoice("Output6AmpBridgeMode", "Yes");
    enter("StartSetupWizard");
    EXPECT_EQ(title(), "Running Setup Wizard...");
    // Twenty ticks add up to exactly 1000 ms. The screen leaves only above that, so it takes one
    // more tick, which also sets the timer back to 0.
    tick(20);
    EXPECT_EQ(state(), "StartSetupWizard");
    EXPECT_EQ(wizard().systemSetup().setupTimerMs(), 1000u);
    tick();
    EXPECT_EQ(state(), "StartSetupWizardWarning");
    EXPECT_EQ(title(), "Completing Setup Wizard will overwrite your current configuration.");
    EXPECT_EQ(wizard().systemSetup().setupTimerMs(), 0u);
    for (int output = 1; output <= 6; ++output)
        EXPECT_EQ(choice("Output" + std::to_string(output) + "AmpBridgeMode"), "No") << output;

    // One long tick prepares the run and leaves at once.
    enter("StartSetupWizard");
    // The limit is exclusive: 1001 ms in one tick leaves the screen, 1000 ms does not.
    tick(1, 1001);
    EXPECT_EQ(state(), "StartSetupWizardWarning");
    enter("StartSetupWizard");
    tick(1, 1000);
    EXPECT_EQ(state(), "StartSetupWizard");
}

TEST_F(WizardSetupStartTest, AFirstRunStartsFromTheDefaults)
{
    // A value other than the default, so that the "Mono" read later shows the reset.
    setChoice("WizardPaInputFormat", "LCR");
    ASSERT_EQ(choice("WizardHasStartedAtLeastOnce"), "No");
    startToInputFormat();
    // The first run has no earlier choices to keep, so the question where to start from is
    // skipped.
    EXPECT_EQ(wizard().GetSkipStartFromNewValue(), true);
    EXPECT_EQ(state(), "SelectPaInputFormat");
    EXPECT_EQ(title(), "Select PA system input format:");
    EXPECT_EQ(wizard().GetItemsToSetupValue(), Wizard::eItemsToSetup::PaSystem);
    EXPECT_EQ(choice("WizardPaSystemInUse"), "Yes");
    // Defaults, and the library's first amplifier on every output.
    EXPECT_EQ(choice("WizardPaInputFormat"), "Mono");
    EXPECT_EQ(text(record(), "Output1Amp"), wizard().getWizardInfo().amplifierList().front());
    // From here on a start asks where to begin.
    EXPECT_EQ(choice("WizardHasStartedAtLeastOnce"), "Yes");
}

TEST_F(WizardSetupStartTest, ALaterRunAsksWhereToStartFrom)
{
    setChoice("WizardHasStartedAtLeastOnce", "Yes");
    // Set to "Yes" so that the "No" below is known to come from the prompt itself.
    setWizardSv("WizardChoice", "Yes");
    setChoice("WizardPaInputFormat", "LCR");
    enter("StartSetupWizard");
    tick(21);
    event("Next");
    EXPECT_EQ(state(), "StartFromWhat");
    EXPECT_EQ(title(), "Start from default settings?");
    EXPECT_EQ(wizardSv("WizardChoice"), "No");
    EXPECT_EQ(wizard().GetChoiceValue(), Wizard::eChoice::No);
    EXPECT_EQ(wizard().GetSkipStartFromNewValue(), false);

    setWizardSv("WizardChoice", "Yes");
    event("Next");
    EXPECT_EQ(state(), "ConfirmStartNew");
    // The reset is left to the next tick, so the waiting screen can be shown first.
    EXPECT_EQ(title(), "Please wait...");
    tick();
    EXPECT_EQ(state(), "SelectItemsToSetup");
    EXPECT_EQ(title(), "What would you like to setup?");
    EXPECT_EQ(choice("WizardPaInputFormat"), "Mono");
}

TEST_F(WizardSetupStartTest, CurrentChoicesThatCannotBeBuiltEndInTheErrorScreen)
{
    setChoice("WizardHasStartedAtLeastOnce", "Yes");
    // The system is complete apart from its main speaker, which is in no library, so the check of
    // the current choices has to fail on it.
    choose({{"WizardItemsToSetup", "PA System"}, {"WizardPaOutputFormat", "Stereo"}, {"MainSpeakerMode", "2Way"}});
    chooseText("MainSpeaker", "<Cabinet Version = '1' Brand='Nobody' Series='None' Model='Nothing' Type='2Way' "
                              "InputCount='2' Powered='False' Locked='False'/>");
    enter("StartSetupWizard");
    tick(21);
    event("Next");
    ASSERT_EQ(state(), "StartFromWhat");
    // The prompt's default answer is "No", which keeps the current choices and has them checked on
    // the next tick.
    event("Next");
    EXPECT_EQ(state(), "ConfirmCurrentSettings");
    tick();
    EXPECT_EQ(state(), "DisplayError");
    EXPECT_NE(wizardSv("WizardStatus"), "");
}

TEST_F(WizardSetupStartTest, WhatToSetUpDecidesWhereNextGoes)
{
    // With monitors alone the PA screens are passed over and the flow starts at monitor 1.
    startToInputFormat("Stage Monitors");
    EXPECT_EQ(state(), "SelectMonitorSpeaker");
    EXPECT_EQ(wizardSv("CurrentMonitor"), "1");
    EXPECT_EQ(choice("WizardPaSystemInUse"), "No");
    EXPECT_EQ(wizard().GetItemsToSetupValue(), Wizard::eItemsToSetup::StageMonitors);

    // Going back to the screen and choosing both kinds puts the PA first again.
    enter("SelectItemsToSetup");
    setChoice("WizardItemsToSetup", "PA System + Stage Monitors");
    event("Next");
    EXPECT_EQ(state(), "SelectPaInputFormat");
    EXPECT_EQ(choice("WizardPaSystemInUse"), "Yes");
    EXPECT_EQ(wizard().GetItemsToSetupValue(), Wizard::eItemsToSetup::PaSystemAndStageMonitors);
}

TEST_F(WizardSetupStartTest, TheAmplifierOutputShowsOnTheWizard)
{
    // The update method also writes the wizard's SV, under the value's name, so clients see which
    // output is meant.
    wizard().UpdateAmpSelectChannel(Wizard::eAmpSelectChannel::Output3);
    EXPECT_EQ(wizardSv("AmpSelectChannel"), "Output3");
}

TEST_F(WizardSetupStartTest, SourceListsLeaveOutTakenAndConflictingSources)
{
    toFirstInput();
    EXPECT_EQ(title(), "Select left PA input:");
    EXPECT_EQ(offered("WizardSourceSelect"), OwnInputs);
    // The console lists each text with its number, and the last own input ends at 6.
    const std::string listing = run("ls \\\\Node\\Wizard\\SV\\WizardSourceSelect\\EN");
    EXPECT_NE(listing.find("\tAES4 : 6\n"), std::string::npos) << listing;

    // Taking Analog1 fixes jack 1 to analog. AES1 and AES2 arrive on the same jack, so they leave
    // the list along with Analog1 itself.
    pick("Analog1");
    EXPECT_EQ(state(), "SelectSecondPaInput");
    EXPECT_EQ(title(), "Select right PA input:");
    EXPECT_EQ(source("WizardPaChannel1Source"), 0);
    EXPECT_EQ(offered("WizardSourceSelect"), (Strings{"Analog2", "Analog3", "AES3", "AES4"}));

    event("Previous");
    // The reverse case: AES1 turns jack 1 to AES, so Analog1 goes and AES2 stays. Jack 2 is still
    // open, which keeps Analog2, AES3 and AES4 in the list.
    pick("AES1");
    ASSERT_EQ(state(), "JackFormatNeedsToChange");
    event("Next");
    EXPECT_EQ(state(), "SelectSecondPaInput");
    EXPECT_EQ(offered("WizardSourceSelect"), (Strings{"Analog2", "Analog3", "AES2", "AES3", "AES4"}));
    EXPECT_EQ(source("WizardPaChannel1Source"), 3);
}

TEST_F(WizardSetupStartTest, AnLcrSystemOnTheFirstTwoAnalogInputsLeavesTheThird)
{
    toFirstInput("LCR");
    EXPECT_EQ(choice("WizardPaOutputFormat"), "LCR");
    EXPECT_EQ(choice("WizardSubsAuxFed"), "No");
    pick("Analog1");
    EXPECT_EQ(title(), "Select center PA input:");
    pick("Analog2");
    EXPECT_EQ(state(), "SelectThirdPaInput");
    EXPECT_EQ(title(), "Select right PA input:");
    // Jacks 1 and 2 are both analog now, which rules out all four AES inputs.
    EXPECT_EQ(offered("WizardSourceSelect"), (Strings{"Analog3"}));
    pick("Analog3");
    EXPECT_EQ(state(), "SelectMainSpeaker");
    // The only entry in the list is still stored as source 2: the text is turned into its fixed
    // number and the list position is not used.
    EXPECT_EQ(source("WizardPaChannel3Source"), 2);
}

TEST_F(WizardSetupStartTest, AMonoSystemHasOneInput)
{
    // One channel is enough, so Next goes past the second and third input screens to the output
    // format.
    toFirstInput("Mono");
    EXPECT_EQ(title(), "Select mono PA input:");
    pick("Analog2");
    EXPECT_EQ(state(), "SelectPaOutputFormat");
    EXPECT_EQ(source("WizardPaChannel1Source"), 1);
}

TEST_F(WizardSetupStartTest, TheOptionCardsChannelsFollowTheOwnInputs)
{
    setHardwareVersion(1);
    nameCardChannels();
    toFirstInput();
    Strings expected = OwnInputs;
    for (int channel = 1; channel <= 8; ++channel)
        expected.push_back("Stage " + std::to_string(channel));
    EXPECT_EQ(offered("WizardSourceSelect"), expected);
    // Number 14 is the card's eighth channel, 7 + 8 - 1. Number 15 lies past the end and gives an
    // empty name, not an error.
    EXPECT_EQ(wizard().sources().getSourceName(14), "Stage 8");
    EXPECT_EQ(wizard().sources().getSourceName(15), "");
}

TEST_F(WizardSetupStartTest, AStoredCardSourceWithoutTheCardBecomesTheLastOwnInput)
{
    // The choice must be widened first, or it could not hold the 9 of a card channel.
    widen("WizardPaChannel1Source");
    setChoice("WizardPaChannel1Source", "9");
    setChoice("WizardHasStartedAtLeastOnce", "Yes");
    enter("SelectFirstPaInput");
    // Without a card the highest source is 6, so entering the screen pulls the stored 9 down to
    // it.
    EXPECT_EQ(source("WizardPaChannel1Source"), 6);
    EXPECT_EQ(wizardSv("WizardSourceSelect"), "AES4");
    // A card source above the names read gives no name.
    EXPECT_EQ(wizard().sources().getSourceName(9), "");
}

TEST_F(WizardSetupStartTest, ASourceOnAJackInTheOtherFormatAnnouncesTheChange)
{
    // Jack 1 starts as analog, so AES2 needs a change. The pick only records a request for it.
    setSettings("AESCh12Input", "Analog 1");
    toFirstInput();
    pick("AES2");
    EXPECT_EQ(state(), "JackFormatNeedsToChange");
    EXPECT_EQ(title(),
              "XLR Input Format will be changed\\nfrom Analog 1 to AES 1 & 2\\nupon completion of Setup Wizard.");
    EXPECT_EQ(wizard().GetAudioFormatForInputJack1Value(), Wizard::eAudioFormatForInputJack1::Aes);
    EXPECT_EQ(wizard().GetInputFormatChangeNoticeValue(), Wizard::eInputFormatChangeNotice::No);
    // The change waits for the apply.
    EXPECT_EQ(settingsSv("AESCh12Input"), "Analog 1");

    // Going back drops the request, and therefore the same pick has to announce the change a
    // second time.
    event("Previous");
    EXPECT_EQ(state(), "SelectFirstPaInput");
    pick("AES2");
    ASSERT_EQ(state(), "JackFormatNeedsToChange");
    event("Next");
    EXPECT_EQ(state(), "SelectSecondPaInput");
    // Jack 1 is asked for AES already.
    pick("AES1");
    EXPECT_EQ(state(), "SelectMainSpeaker");

    enter("SelectSecondPaInput");
    // Analog3 has a jack that no AES input shares, so there is never a format to announce.
    pick("Analog3");
    EXPECT_EQ(state(), "SelectMainSpeaker");
}

TEST_F(WizardSetupStartTest, JackNoticesSayWhichWayTheJackChanges)
{
    // Both jacks start in AES so that an analog pick has something to change. Analog1 concerns
    // jack 1, Analog2 concerns jack 2.
    setSettings("AESCh12Input", "AES 1&2");
    setSettings("AESCh34Input", "AES 3&4");
    toFirstInput("Mono");
    pick("Analog1");
    EXPECT_EQ(title(),
              "XLR Input Format will be changed\\nfrom AES 1 & 2 to Analog 1\\nupon completion of Setup Wizard.");
    event("Next");
    EXPECT_EQ(state(), "SelectPaOutputFormat");
    enter("SelectFirstPaInput");
    pick("Analog2");
    EXPECT_EQ(title(),
              "XLR Input Format will be changed\\nfrom AES 3 & 4 to Analog 2\\nupon completion of Setup Wizard.");
    // Turns jack 2 to analog so that the notice is also seen in the other direction.
    setSettings("AESCh34Input", "Analog 2");
    enter("SelectFirstPaInput");
    pick("AES3");
    EXPECT_EQ(title(),
              "XLR Input Format will be changed\\nfrom Analog 2 to AES 3 & 4\\nupon completion of Setup Wizard.");
    // Entered by a client without a change to announce.
    wizard().SetDetailForJackFormatNeedsToChangeValue(Wizard::eDetailForJackFormatNeedsToChange::None);
    enter("SelectFirstPaInput");
    enter("JackFormatNeedsToChange");
    EXPECT_EQ(title(), "");
}

TEST_F(WizardSetupStartTest, ACardSourceNeedsTheCardsClock)
{
    struct Case
    {
        int hardware;
        std::string title;
    };
    for (const Case& c : {Case{1, "Clock Source will be changed\\nto Dante upon completion\\nof Setup Wizard."},
                          Case{2, "Clock Source will be changed\\nto Wex link upon completion\\nof Setup Wizard."}}) {
        setHardwareVersion(c.hardware);
        nameCardChannels();
        // An internal clock to start with, so that a source from the card needs a change.
        setSettings("SampleRateReference", "Internal 96 kHz");
        toFirstInput();
        // Index 7 is the first entry after the seven own inputs, the card's first channel.
        const std::string card = offered("WizardSourceSelect").at(7);
        pick(card);
        EXPECT_EQ(state(), "JackFormatNeedsToChange") << c.hardware;
        EXPECT_EQ(title(), c.title);
        EXPECT_EQ(wizard().GetClockRefValue(), Wizard::eClockRef::OptionCard);
        event("Next");
        EXPECT_EQ(state(), "SelectSecondPaInput");
        // The clock is asked for already.
        pick(offered("WizardSourceSelect").back());
        EXPECT_EQ(state(), "SelectMainSpeaker") << c.hardware;
        // The second pass must count as a first run again, or the flow would stop at the question
        // where to start from.
        setChoice("WizardHasStartedAtLeastOnce", "No");
    }
}

TEST_F(WizardSetupStartTest, AListOfEverySourceReleasesTheRequests)
{
    wizard().SetAudioFormatForInputJack1Value(Wizard::eAudioFormatForInputJack1::Aes);
    wizard().SetAudioFormatForInputJack2Value(Wizard::eAudioFormatForInputJack2::Analog);
    wizard().SetClockRefValue(Wizard::eClockRef::OptionCard);
    // A request is dropped only when the list holds every source of its jack. Jack 1 carries
    // Analog1, AES1 and AES2, and AES2 is missing; jack 2 carries Analog2, AES3 and AES4, and
    // Analog2 is missing. Both requests stay.
    wizard().sources().releaseJackFormats({"Analog1", "AES1", "AES3", "AES4"});
    EXPECT_EQ(wizard().GetAudioFormatForInputJack1Value(), Wizard::eAudioFormatForInputJack1::Aes);
    EXPECT_EQ(wizard().GetAudioFormatForInputJack2Value(), Wizard::eAudioFormatForInputJack2::Analog);
    // All three sources of jack 2 are offered now, so nothing holds it to a format any more.
    wizard().sources().releaseJackFormats({"Analog2", "AES3", "AES4"});
    EXPECT_EQ(wizard().GetAudioFormatForInputJack2Value(), Wizard::eAudioFormatForInputJack2::Dont_Care);

    // A card source at an earlier position keeps the clock.
    widen("WizardPaChannel1Source");
    choose({{"WizardItemsToSetup", "PA System"}, {"WizardPaInputFormat", "Stereo"}, {"WizardPaChannel1Source", "8"}});
    // The argument is the position being chosen, and only the positions before it count. Channel
    // 1, at position 0, uses card source 8, so position 1 keeps the clock and position 0 has
    // nothing before it.
    wizard().sources().releaseClockReference(1);
    EXPECT_EQ(wizard().GetClockRefValue(), Wizard::eClockRef::OptionCard);
    wizard().sources().releaseClockReference(0);
    EXPECT_EQ(wizard().GetClockRefValue(), Wizard::eClockRef::Dont_Care);

    // Monitors only: the positions before are the monitors'.
    widen("Monitor1Source");
    choose({{"WizardItemsToSetup", "Stage Monitors"}, {"Monitor1Source", "7"}});
    wizard().SetClockRefValue(Wizard::eClockRef::OptionCard);
    // The first three positions are the PA channels, so monitor 1 is position 3. Asking for
    // position 4 finds its card source 7; asking for position 3 does not.
    wizard().sources().releaseClockReference(4);
    EXPECT_EQ(wizard().GetClockRefValue(), Wizard::eClockRef::OptionCard);
    wizard().sources().releaseClockReference(3);
    EXPECT_EQ(wizard().GetClockRefValue(), Wizard::eClockRef::Dont_Care);
}

TEST_F(WizardSetupStartTest, TheApplySetsTheJacksTheSourcesNeed)
{
    // A stereo PA on the first two analog inputs and a monitor on AES3.
    choose({{"WizardPaChannel1Source", "0"},
            {"WizardPaChannel2Source", "1"},
            {"UsingSubSpeaker", "No"},
            {"Monitor1InUse", "Yes"},
            {"Monitor1Source", "5"}});
    // Jack 1 starts in the wrong format for Analog1, so the apply has something to change.
    setSettings("AESCh12Input", "AES 1&2");
    wizard().SetItemsToSetupValue(Wizard::eItemsToSetup::PaSystemAndStageMonitors);
    wizard().SetPaInputFormatValue(Wizard::ePaInputFormat::Stereo);
    // Analog2 and AES3 need jack 2 in different formats. The conflict is reported, and the jacks
    // are still set, here to the analog format.
    wizard().sources().applyInputFormats();
    EXPECT_EQ(wizardSv("WizardStatus"), "Error: XLR Format Conflict.");
    EXPECT_TRUE(error());
    EXPECT_EQ(settingsSv("AESCh12Input"), "Analog 1");
    EXPECT_EQ(settingsSv("AESCh34Input"), "Analog 2");

    // A PA on AES1 and AES2 only.
    wizard().SetErrorValue(Wizard::eError::No);
    // No source of the second system uses jack 2, so this setting has to survive the apply
    // unchanged.
    setSettings("AESCh34Input", "AES 3&4");
    choose({{"WizardPaChannel1Source", "3"}, {"WizardPaChannel2Source", "4"}, {"Monitor1InUse", "No"}});
    wizard().SetItemsToSetupValue(Wizard::eItemsToSetup::PaSystem);
    wizard().sources().applyInputFormats();
    EXPECT_FALSE(error());
    EXPECT_EQ(settingsSv("AESCh12Input"), "AES 1&2");
    EXPECT_EQ(settingsSv("AESCh34Input"), "AES 3&4");
    wizard().sources().setInputConnectionNames();
    // AES1 and AES2 share jack 1, so two sources give only one connection name.
    EXPECT_EQ(wizardSv("WizardXlrInput1Name"), "AES");
    EXPECT_EQ(wizardSv("WizardXlrInput2Name"), "");
    EXPECT_EQ(wizardSv("WizardXlrInput3Name"), "");
    EXPECT_EQ(wizardSv("WizardOptionCardName"), "");
    EXPECT_EQ(wizard().GetShowOptionCardConnectionsValue(), Wizard::eShowOptionCardConnections::No);
}

TEST_F(WizardSetupStartTest, AMonitorOnACardChannelShowsTheCardsConnections)
{
    setHardwareVersion(1);
    widen("Monitor1Source");
    // Monitor 1 takes source 7, the card's first channel, and monitor 2 takes source 2, Analog3 on
    // jack 3. The other two jacks stay without a name.
    choose({{"Monitor1InUse", "Yes"}, {"Monitor1Source", "7"}, {"Monitor2InUse", "Yes"}, {"Monitor2Source", "2"}});
    wizard().SetItemsToSetupValue(Wizard::eItemsToSetup::StageMonitors);
    wizard().sources().setInputConnectionNames();
    EXPECT_EQ(wizardSv("WizardOptionCardName"), "Dante");
    EXPECT_EQ(wizard().GetShowOptionCardConnectionsValue(), Wizard::eShowOptionCardConnections::Yes);
    EXPECT_EQ(wizardSv("WizardXlrInput3Name"), "Analog");
    EXPECT_EQ(wizardSv("WizardXlrInput1Name"), "");
    // The names are worked out anew on each call, so another card needs a further call to show.
    setHardwareVersion(2);
    wizard().sources().setInputConnectionNames();
    EXPECT_EQ(wizardSv("WizardOptionCardName"), "Wex link");
}

} // namespace
