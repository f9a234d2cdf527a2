// The end of the setup flow: the apply prompt, the apply on the next tick,
// the connection screens, the completion and the offers that follow it.

#include "WizardSetupTest.h"

#include "config/MoravexConfig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using WizardTest::WizardSetupTest;
using Wizard = CMoravexWizardState;

class WizardSetupApplyTest : public WizardSetupTest
{
protected:
    // A rebuild that only takes the BuilderConfig as the loaded one, as the
    // configuration object's does; the last three arguments are params,
    // state and result.
    void standInReconfig()
    {
        // The command passes a varying number of arguments, so the wanted one is found by counting
        // from the end: with five after the console, params is at index 2.
        MoravexCommand::instance().registerMethod("Reconfig", [this](Kst::Console*, auto&&... rest) {
            auto args = std::forward_as_tuple(rest...);
            constexpr std::size_t count = sizeof...(rest);
            const Json::Value& params = std::get<count - 3>(args);
            // Counted on each call, so a test can tell no rebuild from one and one from two.
            ++reconfigs;
            dynamic_cast<MoravexConfig&>(config()).presetStore().record()["BuilderConfig"] = params[1];
            return static_cast<int>(MoravexCommand::Complete);
        });
    }
    // A stereo PA of bi-amped Nova N2 mains and one Nova NS sub on the first
    // two analog inputs.
    void chooseSystem()
    {
        // These are the record's choices as the earlier screens would have left them. Sources "0"
        // and "1" are the first two analog inputs.
        choose({{"WizardItemsToSetup", "PA System"},
                {"WizardPaSystemInUse", "Yes"},
                {"WizardPaInputFormat", "Stereo"},
                {"WizardPaOutputFormat", "Stereo"},
                {"WizardPaChannel1Source", "0"},
                {"WizardPaChannel2Source", "1"},
                {"MainSpeakerMode", "2Way"},
                {"UsingSubSpeaker", "Yes"},
                {"WizardSubsAuxFed", "No"},
                {"WizardSubOutputFormat", "Mono"}});
        chooseText("MainSpeaker", cabinetXml("N2"));
        chooseText("SubSpeaker", cabinetXml("NS"));
        // The tests jump straight to the apply prompt and pass no earlier screen, so the wizard's
        // own values must be set here to agree with the record.
        wizard().SetItemsToSetupValue(Wizard::eItemsToSetup::PaSystem);
        wizard().SetPaInputFormatValue(Wizard::ePaInputFormat::Stereo);
    }
    std::string settingsSv(const std::string& name) { return consoleGet("\\\\Node\\Settings\\SV\\" + name); }

    int reconfigs = 0;
};

TEST_F(WizardSetupApplyTest, YesAppliesTheSystemAndShowsTheConnections)
{
    standInReconfig();
    chooseSystem();
    // Listening has to start before the apply, or the reply sent during it would be missed.
    listen("\\\\Node\\Config\\SV\\Result");
    // Switched on beforehand so that the "No" after the apply is a real change and not the
    // default.
    setChoice("Monitor3InUse", "Yes");
    setWizardSv("WizardRunAll", "Setup");
    enter("PromptApplySetup");
    EXPECT_EQ(title(), "Apply the current changes?");
    EXPECT_EQ(wizardSv("WizardChoice"), "Yes");
    event("Next");
    EXPECT_EQ(state(), "SetupApply");
    EXPECT_EQ(title(), "Applying setup changes...");
    // Next only shows the waiting screen. The rebuild belongs to the following tick, so the count
    // is still 0 here.
    EXPECT_EQ(reconfigs, 0);
    tick();
    EXPECT_EQ(reconfigs, 1);
    bool replied = false;
    // Other results may be heard on the same SV, so the apply's own reply is picked out by its id.
    for (const std::string& reply : heard("\\\\Node\\Config\\SV\\Result"))
        replied = replied || reply.find("`id`:`SetupWizardApplyReconfig`") != std::string::npos;
    EXPECT_TRUE(replied);
    EXPECT_EQ(state(), "MakeTheFollowingConnections") << wizardSv("WizardStatus");
    EXPECT_EQ(title(), "Make the following connections:");
    // A PA alone uses no monitor.
    EXPECT_EQ(choice("Monitor3InUse"), "No");
    EXPECT_NE(wizardSv("ChoicesFromLastSetupApply"), "null");
    EXPECT_EQ(wizardSv("WizardXlrInput1Name"), "Analog");
    EXPECT_EQ(wizardSv("WizardXlrInput2Name"), "Analog");
    EXPECT_EQ(wizardSv("WizardXlrInput3Name"), "");
    // Stereo bi-amped mains take 2 x 2 = 4 outputs and the mono sub one more, so output 5 has a
    // name and output 6 has none.
    EXPECT_NE(wizardSv("WizardXlrOutput5Name"), "");
    EXPECT_EQ(wizardSv("WizardXlrOutput6Name"), "");
    event("Next");
    EXPECT_EQ(state(), "SetupComplete");
    EXPECT_EQ(title(), "Setup complete...");
    // The screen still stands after 20 ticks and closes on the next one.
    tick(20);
    EXPECT_EQ(state(), "SetupComplete");
    tick();
    EXPECT_EQ(state(), "Inactive = 0");
}

TEST_F(WizardSetupApplyTest, NoLeavesTheProcessorAsItWas)
{
    standInReconfig();
    chooseSystem();
    enter("PromptApplySetup");
    setWizardSv("WizardChoice", "No");
    event("Next");
    EXPECT_EQ(state(), "SetupComplete");
    // Long enough to pass the closing screen, which shows that no rebuild comes late either.
    tick(21);
    EXPECT_EQ(reconfigs, 0);
    EXPECT_EQ(wizardSv("ChoicesFromLastSetupApply"), "null");
}

TEST_F(WizardSetupApplyTest, WithoutTheFullRunTheApplyEndsTheWizard)
{
    standInReconfig();
    chooseSystem();
    enter("PromptApplySetup");
    // The connection screens belong to a longer run. With "None" the flow ends on the very tick
    // that applies, so this precondition decides the outcome below.
    ASSERT_EQ(wizardSv("WizardRunAll"), "None");
    event("Next");
    tick();
    EXPECT_EQ(state(), "Inactive = 0");
    EXPECT_EQ(reconfigs, 1);
}

TEST_F(WizardSetupApplyTest, AFailedBuildStillSetsTheInputsAndTheCardsClock)
{
    standInReconfig();
    // Version 1 stands for the Dante card, which is why the clock reference ends as "Dante" below.
    setHardwareVersion(1);
    chooseSystem();
    // No library entry matches this cabinet, so the build fails before the rebuild command is
    // reached and the count stays 0.
    chooseText("MainSpeaker", "<Cabinet Version = '1' Brand='Nobody' Series='None' Model='Nothing' Type='2Way' "
                              "InputCount='2' Powered='False' Locked='False'/>");
    wizard().SetClockRefValue(Wizard::eClockRef::OptionCard);
    // Jack 1 starts in the AES format, so the "Analog 1" read at the end can only come from the
    // apply. Source 0 needs it.
    run("set \\\\Node\\Settings\\SV\\AESCh12Input \"AES 1&2\"");
    enter("PromptApplySetup");
    event("Next");
    tick();
    EXPECT_EQ(state(), "DisplayError");
    EXPECT_EQ(reconfigs, 0);
    EXPECT_EQ(settingsSv("SampleRateReference"), "Dante");
    EXPECT_EQ(settingsSv("AESCh12Input"), "Analog 1");
}

TEST_F(WizardSetupApplyTest, TheCardScreenNamesTheCard)
{
    // Pairs a hardware version with the title it gives. Version 0 has no connections to name and
    // gets "Error".
    const std::pair<int, const char*> cases[] = {
        {0, "Error"}, {1, "Check Dante Connections:"}, {2, "Check Wex link Connections:"}};
    for (const auto& c : cases) {
        setHardwareVersion(c.first);
        enter("OptionCardConnections");
        EXPECT_EQ(title(), c.second);
        // Leaves the card screen, so that the next pass enters it anew with another version.
        enter("SetupComplete");
    }
}

TEST_F(WizardSetupApplyTest, TheFullRunOffersTheMeasurementsThenFeedbackSuppression)
{
    // With "Wizards" the closing screen leads to the offers instead of ending the wizard.
    setWizardSv("WizardRunAll", "Wizards");
    enter("SetupComplete");
    tick(21);
    EXPECT_EQ(state(), "RunAllPromptAutoEQ");
    EXPECT_EQ(title(), "Do you want to run ViraRI?");
    EXPECT_EQ(wizardSv("WizardChoice"), "Yes");
    setWizardSv("WizardChoice", "No");
    event("Next");
    EXPECT_EQ(state(), "RunAllPromptHwl");
    EXPECT_EQ(title(), "Do you want to run Hwl?");
    // The previous prompt was answered "No", yet this one starts at "Yes" again, because each
    // prompt sets its own default.
    EXPECT_EQ(wizardSv("WizardChoice"), "Yes");
    setWizardSv("WizardChoice", "No");
    event("Next");
    EXPECT_EQ(state(), "Inactive = 0");
}

TEST_F(WizardSetupApplyTest, PreviousFromTheApplyPromptReopensTheLastWay)
{
    chooseSystem();
    // Done means that the walk over the amplifier ways has finished. Previous has to turn it back
    // into the last way, which is Way3 for bi-amped mains with a sub.
    wizard().SetAmpSelectWayValue(Wizard::eAmpSelectWay::Done);
    enter("PromptApplySetup");
    event("Previous");
    EXPECT_EQ(state(), "AmpTrafficControl");
    EXPECT_EQ(wizard().GetAmpSelectWayValue(), Wizard::eAmpSelectWay::Way3);
    // Traffic control only routes, and does so on the next tick. Coming from behind it opens the
    // level screen, the last one of that way, and not the amplifier screen.
    tick();
    EXPECT_EQ(state(), "SelectPaAmplifierLevel");
}

} // namespace
