// The amplifier walk of the setup flow: a way at a time from AmpTrafficControl,
// forward and back, with the bridge question of the sub way; a scripted walk
// from the start and a seeded random one.

#include "WizardSetupTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using WizardTest::WizardSetupTest;
using Wizard = CMoravexWizardState;
using Strings = std::vector<std::string>;

// Drives the amplifier screens with events and ticks and checks the state, the title and the
// record after each move. AmpTrafficControl is the hub: a way's screens lead back to it, and its
// next tick opens a screen according to the current way. Way 1 and way 2 are the high and low
// bands of the mains, way 3 is the sub, and Done leads to the apply prompt. The helpers fill in
// the record and set the way before entering the hub, because its tick depends on both.
class WizardAmpWalkTest : public WizardSetupTest
{
protected:
    // As the sub-speaker screen leaves it: a stereo PA of Nova N2 mains,
    // bi-amped, with one passive Nova NS sub.
    void chooseSpeakers(const std::string& main = "N2", const std::string& sub = "NS",
                        const std::string& subFormat = "Mono")
    {
        // With these choices the high band takes outputs 1 and 2, the low band 3 and 4, and the
        // sub output 5, which is why the cases below choose the sub's amplifier on output 5.
        choose({{"WizardItemsToSetup", "PA System"},
                {"WizardPaSystemInUse", "Yes"},
                {"WizardPaInputFormat", "Stereo"},
                {"WizardPaOutputFormat", "Stereo"},
                {"MainSpeakerMode", "2Way"},
                {"UsingSubSpeaker", "Yes"},
                {"WizardSubsAuxFed", "No"},
                {"WizardSubOutputFormat", subFormat}});
        ASSERT_EQ(setQuoted("MainSpeaker", cabinetXml(main)).compare(0, 4, "setr"), 0);
        ASSERT_EQ(setQuoted("SubSpeaker", cabinetXml(sub)).compare(0, 4, "setr"), 0);
    }
    // Into the walk's first way, as the speaker screens leave the machine.
    void enterWalk()
    {
        wizard().SetItemsToSetupValue(Wizard::eItemsToSetup::PaSystem);
        wizard().UpdateAmpSelectWay(Wizard::eAmpSelectWay::Way1);
        enter("AmpTrafficControl");
        // Entering the hub shows only a blank title of one space; the amplifier screen opens on
        // the tick that follows.
        EXPECT_EQ(title(), " ");
        tick();
    }
    // Straight to the sub way's amplifier screen.
    void enterSubWay()
    {
        wizard().SetItemsToSetupValue(Wizard::eItemsToSetup::PaSystem);
        wizard().UpdateAmpSelectWay(Wizard::eAmpSelectWay::Way3);
        enter("AmpTrafficControl");
        tick();
        ASSERT_EQ(state(), "SelectPaAmplifier");
    }
    Wizard::eAmpSelectWay way() { return wizard().GetAmpSelectWayValue(); }
    // Previous on the first way's amplifier screen, then the hub's tick.
    void backFromTheFirstWay(const std::map<std::string, std::string>& choices, const std::string& screen)
    {
        chooseSpeakers();
        // Applied after chooseSpeakers, so that these answers replace its defaults.
        choose(choices);
        enterWalk();
        ASSERT_EQ(state(), "SelectPaAmplifier");
        event("Previous");
        // The way drops to None with the event itself, but the screen changes only on the hub's
        // tick.
        EXPECT_EQ(way(), Wizard::eAmpSelectWay::None);
        tick();
        EXPECT_EQ(state(), screen);
    }
};

TEST_F(WizardAmpWalkTest, AScriptedRunWalksThreeWaysToTheApplyPrompt)
{
    startToInputFormat();
    setChoice("WizardPaInputFormat", "Stereo");
    event("Next");
    pick("Analog1");
    pick("Analog2");
    ASSERT_EQ(state(), "SelectMainSpeaker");
    // The speaker screens are not walked: their answers are written into the record and the hub is
    // entered directly.
    chooseSpeakers();
    enterWalk();

    // Way 1: the high band of both mains, an amplifier with several sensitivities.
    ASSERT_EQ(state(), "SelectPaAmplifier");
    EXPECT_EQ(title(), "stereo high amps:");
    EXPECT_EQ(wizardSv("AmpSelectChannel"), "Output1");
    EXPECT_EQ(sv(record(), "Output1Amp").getEnumList(), wizard().getWizardInfo().amplifierList());
    chooseAmp(1, "L5");
    event("Next");
    ASSERT_EQ(state(), "SelectPaAmplifierSensitivity");
    EXPECT_EQ(title(), "Select high amp sensitivity:");
    EXPECT_EQ(offered("WizardGenericAmpSensitivity"), (Strings{"Steps A", "Steps B", "Steps C", "One", "All 20"}));
    EXPECT_EQ(wizardSv("WizardGenericAmpSensitivity"), "Steps A");
    setWizardSv("WizardGenericAmpSensitivity", "Steps B");
    event("Next");
    // The generic sensitivity and level values belong to the screen. Next copies them into the
    // record for the way's outputs, so the stored choice is checked only after the event.
    ASSERT_EQ(state(), "SelectPaAmplifierLevel");
    EXPECT_EQ(title(), "Match your high amp levels to this:");
    EXPECT_EQ(choice("Output1AmpSensitivity"), "Steps B");
    EXPECT_EQ(offered("WizardGenericAmpLevel").size(), 6u);
    // The size check above is an EXPECT and carries on after a failure, so at() is used to throw
    // on a short list.
    const std::string level = offered("WizardGenericAmpLevel").at(2);
    setWizardSv("WizardGenericAmpLevel", level);
    event("Next");
    EXPECT_EQ(state(), "AmpTrafficControl");
    // Next on the way's last screen already moves the way on, before the hub has ticked.
    EXPECT_EQ(way(), Wizard::eAmpSelectWay::Way2);
    // The way's second output follows its first.
    EXPECT_EQ(text(record(), "Output2Amp"), amplifierXml("L5"));
    EXPECT_EQ(choice("Output2AmpSensitivity"), "Steps B");
    EXPECT_EQ(choice("Output1AmpLevel"), level);
    EXPECT_EQ(choice("Output2AmpLevel"), level);

    // Way 2: the low band; a Custom amplifier ends the way at once.
    tick();
    ASSERT_EQ(state(), "SelectPaAmplifier");
    EXPECT_EQ(title(), "stereo low amps:");
    // Way 1 of the stereo mains used outputs 1 and 2, so the low band begins at 3.
    EXPECT_EQ(wizardSv("AmpSelectChannel"), "Output3");
    chooseAmp(3, "Custom");
    // Custom has no sensitivity or level screen. It is still copied to the way's second output,
    // here output 4.
    event("Next");
    EXPECT_EQ(state(), "AmpTrafficControl");
    EXPECT_EQ(way(), Wizard::eAmpSelectWay::Way3);
    EXPECT_EQ(text(record(), "Output4Amp"), amplifierXml("Custom"));

    // Way 3: the sub, on a K-Lume amplifier that bridges into its 8 ohms.
    tick();
    ASSERT_EQ(state(), "SelectPaAmplifier");
    EXPECT_EQ(title(), "mono sub amp:");
    EXPECT_EQ(wizardSv("AmpSelectChannel"), "Output5");
    chooseAmp(5, "K2");
    event("Next");
    EXPECT_EQ(state(), "SelectPaAmplifierInfoKLume");
    EXPECT_EQ(title(), "K-Lume amplifier setup:");
    event("Next");
    EXPECT_EQ(state(), "SelectPaAmplifierMaxAnalogInputKLume");
    EXPECT_EQ(title(), "Select sub max analog input:");
    // The K-Lume screens reuse the generic sensitivity list for the maximum analog input, and the
    // answer lands in Output5AmpSensitivity.
    EXPECT_EQ(offered("WizardGenericAmpSensitivity"), (Strings{"Steps C", "14 dBu"}));
    // The K2 bridges into 8 ohms at 14 dBu only; with Steps C the bridge question would not come
    // up.
    setWizardSv("WizardGenericAmpSensitivity", "14 dBu");
    event("Next");
    EXPECT_EQ(state(), "SelectPaAmplifierSensitivityKLume");
    EXPECT_EQ(title(), "Match sub sensitivity to this:");
    EXPECT_EQ(choice("Output5AmpSensitivity"), "14 dBu");
    event("Next");
    EXPECT_EQ(state(), "AmpTrafficControl");
    tick();
    ASSERT_EQ(state(), "SelectSubAmpBridgeMode");
    EXPECT_EQ(title(), "Is your sub amp bridged?");

    // Previous reopens the K-Lume sensitivity screen and clears the answers.
    setChoice("Output5AmpBridgeMode", "Yes");
    event("Previous");
    EXPECT_EQ(choice("Output5AmpBridgeMode"), "No");
    tick();
    EXPECT_EQ(state(), "SelectPaAmplifierSensitivityKLume");
    event("Next");
    tick();
    ASSERT_EQ(state(), "SelectSubAmpBridgeMode");
    // This is the screen's answer; Next carries it over to the sub's own output,
    // Output5AmpBridgeMode, and ends the walk.
    setChoice("PaSubAmpBridgeMode", "Yes");
    event("Next");
    EXPECT_EQ(choice("Output5AmpBridgeMode"), "Yes");
    EXPECT_EQ(way(), Wizard::eAmpSelectWay::Done);
    tick();
    EXPECT_EQ(state(), "PromptApplySetup");
}

TEST_F(WizardAmpWalkTest, OnlyABridgeableAmplifierIntoItsSubLoadIsAsked)
{
    struct Case
    {
        std::string main;
        std::string sub;
        std::string sensitivity;
        bool asked;
    };
    // Nova NS is an 8 ohm sub, Strata ST18 a 4 ohm one; the K2 bridges into 8 ohms at 14 dBu only.
    for (const Case& c : {Case{"N2", "NS", "14 dBu", true}, Case{"N2", "NS", "Steps C", false},
                          Case{"ST12", "ST18", "14 dBu", false}}) {
        chooseSpeakers(c.main, c.sub);
        chooseAmp(5, "K2");
        setChoice("Output5AmpSensitivity", c.sensitivity);
        // The way is set without entering the hub, since canBridgeSubAmp can be asked directly and
        // gives its answer for the machine's current way.
        wizard().SetAmpSelectWayValue(Wizard::eAmpSelectWay::Way3);
        EXPECT_EQ(wizard().paAmpWalk().canBridgeSubAmp(), c.asked) << c.sub << " " << c.sensitivity;
        // An impedance of 0 would make a refusal meaningless, so each case also shows that the
        // sub's load was found.
        EXPECT_NE(wizard().getSpeakerSystemBuilder().getSubImpedance(), 0.0f) << wizardSv("WizardStatus");
    }
    // Never for a Custom amplifier, a main way or without subs.
    chooseSpeakers();
    // Each refusal below differs in one point from the first row above, which is asked: the Custom
    // amplifier, then way 2 with the K2 at 14 dBu, then way 3 again with subs turned off.
    chooseAmp(5, "Custom");
    EXPECT_FALSE(wizard().paAmpWalk().canBridgeSubAmp());
    chooseAmp(5, "K2");
    setChoice("Output5AmpSensitivity", "14 dBu");
    wizard().SetAmpSelectWayValue(Wizard::eAmpSelectWay::Way2);
    EXPECT_FALSE(wizard().paAmpWalk().canBridgeSubAmp());
    wizard().SetAmpSelectWayValue(Wizard::eAmpSelectWay::Way3);
    setChoice("UsingSubSpeaker", "No");
    EXPECT_FALSE(wizard().paAmpWalk().canBridgeSubAmp());
}

TEST_F(WizardAmpWalkTest, TheBridgeTitleCountsTheSubs)
{
    chooseSpeakers("N2", "NS", "MonoX2");
    wizard().SetAmpSelectWayValue(Wizard::eAmpSelectWay::Way3);
    enter("SelectSubAmpBridgeMode");
    EXPECT_EQ(title(), "Are your sub amps bridged?");
    setChoice("UsingSubSpeaker", "No");
    // The machine is already on the bridge screen; passing through another one makes the second
    // enter a real change of state. Without subs that entry ends in DisplayError.
    enter("SelectPaAmplifierLevel");
    enter("SelectSubAmpBridgeMode");
    EXPECT_EQ(state(), "DisplayError");
    EXPECT_EQ(wizardSv("WizardStatus"), "Error: No sub amps to bridge.");
}

TEST_F(WizardAmpWalkTest, PreviousFromTheBridgeScreenReopensTheWaysLastScreen)
{
    struct Case
    {
        std::string amp;
        std::string screen;
    };
    for (const Case& c : {Case{"L5", "SelectPaAmplifierSensitivity"}, Case{"F1", "SelectPaAmplifierLevel"}}) {
        chooseSpeakers();
        enterSubWay();
        chooseAmp(5, c.amp);
        // Next opens the sensitivity screen for the L5 and the level screen for the F1. The jump
        // to the bridge question starts from there, and Previous with a tick must return to that
        // same screen.
        event("Next");
        enter("SelectSubAmpBridgeMode");
        event("Previous");
        EXPECT_EQ(state(), "AmpTrafficControl");
        tick();
        EXPECT_EQ(state(), c.screen) << c.amp;
        EXPECT_EQ(way(), Wizard::eAmpSelectWay::Way3);
    }
}

TEST_F(WizardAmpWalkTest, PreviousFromTheFirstWayGoesBackToTheSubSpeaker)
{
    backFromTheFirstWay({{"UsingSubSpeaker", "Yes"}}, "SelectSubSpeaker");
}

TEST_F(WizardAmpWalkTest, PreviousFromTheFirstWayWithoutSubsAsksForThem)
{
    backFromTheFirstWay({{"UsingSubSpeaker", "No"}}, "PromptUsingSubs");
}

TEST_F(WizardAmpWalkTest, PreviousFromTheFirstWayOfSixMainOutputsGoesBackToTheMode)
{
    // Stereo three-way mains need 3 x 2 = 6 outputs, which leaves none for a sub. Going back
    // therefore passes over the sub question and lands on the speaker mode.
    backFromTheFirstWay({{"UsingSubSpeaker", "No"}, {"MainSpeakerMode", "3Way"}}, "SelectMainSpeakerMode");
}

TEST_F(WizardAmpWalkTest, PreviousFromALevelScreenStaysInTheWay)
{
    chooseSpeakers();
    enterWalk();
    chooseAmp(1, "F1");
    event("Next");
    ASSERT_EQ(state(), "SelectPaAmplifierLevel");
    const std::string level = offered("WizardGenericAmpLevel").back();
    setWizardSv("WizardGenericAmpLevel", level);
    // Previous stores the level just as Next does, so the answer survives going back. Unlike
    // Previous on the way's first screen, it keeps the way at Way1.
    event("Previous");
    EXPECT_EQ(choice("Output1AmpLevel"), level);
    tick();
    EXPECT_EQ(state(), "SelectPaAmplifier");
    EXPECT_EQ(way(), Wizard::eAmpSelectWay::Way1);

    // The same amplifier again keeps the stored level; another one is suggested afresh.
    event("Next");
    EXPECT_EQ(choice("Output1AmpLevel"), level);
    EXPECT_EQ(wizardSv("WizardGenericAmpLevel"), level);
}

TEST_F(WizardAmpWalkTest, AnUnknownStoredAmplifierBecomesTheLibrarysFirst)
{
    chooseSpeakers();
    // The record accepts this text although the library has no such entry, as the "setr" reply
    // shows; the replacement is in place once the amplifier screen is open.
    ASSERT_EQ(setQuoted("Output1Amp", "<AmplifierInfo Brand='Nobody' Series='None' Model='X1' PoweredSpeaker='False' "
                                      "DSP='False' TargetProduct='SonabrickZq8' Version='1.0'/>")
                  .compare(0, 4, "setr"),
              0);
    enterWalk();
    ASSERT_EQ(state(), "SelectPaAmplifier");
    EXPECT_EQ(text(record(), "Output1Amp"), wizard().getWizardInfo().amplifierList().front());
}

TEST_F(WizardAmpWalkTest, AllOutputsUsedSkipsTheMonitors)
{
    // Turned on first, so that the No after Next shows the skipped monitors being cleared.
    setChoice("Monitor2InUse", "Yes");
    enter("AllOutputsUsedNoneLeftForMonitors");
    // The title holds a backslash and an n as two characters, not a line break.
    EXPECT_EQ(title(), "All outputs used for PA system.\\nMonitor setup will be skipped.");
    event("Next");
    EXPECT_EQ(state(), "PromptApplySetup");
    EXPECT_EQ(choice("Monitor2InUse"), "No");
}

// Events, answers, ticks and state writes at random over the setup states: the
// wizard never shows anything but a state name and nothing breaks.
TEST_F(WizardAmpWalkTest, ARandomWalkAlwaysShowsAState)
{
    // The enum list of WizardState serves as the set of permitted names, so a new state needs no
    // change here.
    const std::vector<Kst::OxaString>& names = sv(wizard(), "WizardState").getEnumList();
    // Next makes up three of the six entries, so half of the events push forward and the walk gets
    // beyond the first screens.
    const Strings events = {"Next", "Next", "Next", "Previous", "Cancel", "Exit"};
    const Strings states = {"StartSetupWizard",
                            "SelectFirstPaInput",
                            "SelectSecondPaInput",
                            "SelectThirdPaInput",
                            "JackFormatNeedsToChange",
                            "AmpTrafficControl",
                            "SelectPaAmplifier",
                            "SelectPaAmplifierLevel",
                            "SelectSubAmpBridgeMode",
                            "SelectPaAmplifierSensitivity",
                            "SelectPaAmplifierMaxAnalogInputKLume",
                            "AllOutputsUsedNoneLeftForMonitors"};
    const Strings answers = {"WizardItemsToSetup",    "WizardPaInputFormat", "UsingSubSpeaker",
                             "WizardSubOutputFormat", "MainSpeakerMode",     "PaSubAmpBridgeMode"};
    // Swallows whatever the 3 x 150 steps print.
    testing::internal::CaptureStdout();
    for (unsigned seed = 1; seed <= 3; ++seed) {
        // Fixed seeds make a run repeatable with the same standard library, and the failure text
        // names the seed and step to return to.
        std::mt19937 random(seed);
        const auto below = [&random](std::size_t n) {
            // Draws from 0 to n - 1. n must not be 0, because n - 1 would wrap to the largest
            // size_t; lists that can be empty are checked before they are used.
            return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random));
        };
        chooseSpeakers();
        enter("StartSetupWizard");
        for (int step = 0; step < 150; ++step) {
            switch (below(6)) {
            case 0:
                event(events[below(events.size())]);
                break;
            case 1:
                tick(1, static_cast<Kst::ULong>(below(1200)));
                break;
            case 2: {
                const Strings list = offered("WizardSourceSelect");
                if (!list.empty())
                    setWizardSv("WizardSourceSelect", list[below(list.size())]);
                setWizardSv("WizardChoice", below(2) ? "Yes" : "No");
                break;
            }
            case 3: {
                const std::string& name = answers[below(answers.size())];
                const std::vector<Kst::OxaString>& texts = sv(record(), name).getEnumList();
                if (!texts.empty())
                    setChoice(name, texts[below(texts.size())]);
                break;
            }
            case 4: {
                const auto& amps = wizard().getWizardInfo().amplifierList();
                // The output is drawn from 1 to 6 whatever way is current, so amplifiers also
                // change behind the open screen.
                setQuoted("Output" + std::to_string(1 + below(6)) + "Amp", amps[below(amps.size())]);
                for (const char* list : {"WizardGenericAmpSensitivity", "WizardGenericAmpLevel"}) {
                    const Strings texts = offered(list);
                    if (!texts.empty())
                        setWizardSv(list, texts[below(texts.size())]);
                }
                break;
            }
            default:
                // Reached when the draw is 5. One time in three it jumps to a listed state without
                // the steps that normally lead there, about 1 in 18 of all steps; otherwise it
                // ticks.
                if (below(3) == 0)
                    enter(states[below(states.size())]);
                else
                    tick();
                break;
            }
            const std::string shown = state();
            // Checked after every step, and an ASSERT, so the walk stops at the first bad state
            // and reports the step that caused it.
            ASSERT_NE(std::find(names.begin(), names.end(), shown), names.end())
                << "seed " << seed << " step " << step << ": " << shown;
        }
    }
    testing::internal::GetCapturedStdout();
}

} // namespace
