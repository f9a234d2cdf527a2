// The setup wizard's start and PA inputs driven over the console server of
// the model host, which ticks the wizard by itself; the states are heard as
// notices of a subscription.

#include "ModelHostWizardWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using ModelHostWizardSetupTest = HostTest::ModelHostWizardWalk;
using HostTest::ChoiceSv;
using HostTest::WizardSv;

// The walk answers with "Analog1" and "Analog2", yet the choice record reads back "In1" and "In2":
// the wizard turns the picked sources into its own channel names. No step answers an output
// format, so "Stereo" is a value the wizard holds without having been told.
TEST_F(ModelHostWizardSetupTest, AStereoPaOnTheFirstTwoAnalogInputsReachesTheMainSpeaker)
{
    // An ASSERT inside the helper only returns from the helper, so this wrapper is what stops the
    // test when the walk gets stuck.
    ASSERT_NO_FATAL_FAILURE(toMainSpeaker());
    EXPECT_EQ(get(ChoiceSv + "WizardPaChannel1Source"), "In1");
    EXPECT_EQ(get(ChoiceSv + "WizardPaChannel2Source"), "In2");
    EXPECT_EQ(get(ChoiceSv + "WizardPaOutputFormat"), "Stereo");
}

TEST_F(ModelHostWizardSetupTest, AStereoTwoWaySystemWithASubIsSetUpAndApplied)
{
    // The markup uses single quotes because set() wraps the whole value in double quotes.
    const std::string amp = "<AmplifierInfo Brand='Pelloq' Series='Forge' Model='F1' PoweredSpeaker='False' "
                            "DSP='False' TargetProduct='SonabrickZq8' Version='1.0'/>";
    set(WizardSv + "WizardRunAll", "Setup");
    ASSERT_NO_FATAL_FAILURE(toMainSpeaker());
    // Each entry writes one answer, sends Next and waits for the named state; an entry with an
    // empty path only sends Next, as after each amplifier level. The amplifiers go to outputs 1, 3
    // and 5: the first of the high pair, the first of the low pair and the lone sub.
    ASSERT_NO_FATAL_FAILURE(walk({
        {ChoiceSv + "MainSpeaker",
         "<Cabinet Version = '1' Brand='Brixhall' Series='Nova' Model='N2' Type='2Way' Usage='General' "
         "InputCount='2' DriverCount='2' Powered='False' Locked='False'/>",
         "SelectMainSpeakerMode"},
        {WizardSv + "WizardGenericEnumChoice", "Bi-Amped", "PromptUsingSubs"},
        {ChoiceSv + "UsingSubSpeaker", "Yes", "PromptSubsAuxFed"},
        {ChoiceSv + "WizardSubsAuxFed", "No", "SelectSubOutputFormat"},
        {WizardSv + "WizardGenericEnumChoice", "Mono", "SelectSubSpeaker"},
        {ChoiceSv + "SubSpeaker",
         "<Cabinet Version = '1' Brand='Brixhall' Series='Nova' Model='NS' Type='Subwoofer' Usage='General' "
         "InputCount='1' DriverCount='1' Powered='False' Locked='False'/>",
         "SelectPaAmplifier"},
        // One amplifier with a single sensitivity on each of the three ways.
        {ChoiceSv + "Output1Amp", amp, "SelectPaAmplifierLevel"},
        {"", "", "SelectPaAmplifier"},
        {ChoiceSv + "Output3Amp", amp, "SelectPaAmplifierLevel"},
        {"", "", "SelectPaAmplifier"},
        {ChoiceSv + "Output5Amp", amp, "SelectPaAmplifierLevel"},
        {"", "", "PromptApplySetup"},
        {"", "", "MakeTheFollowingConnections"},
        {"", "", "SetupComplete"},
    }));
    // No Next is sent here: the wizard leaves "SetupComplete" and comes to rest by itself. Waiting
    // for that notice keeps the reads below from running ahead of it.
    ASSERT_EQ(awaitState("Inactive = 0"), "Inactive = 0");
    EXPECT_EQ(get("\\\\Node\\Settings\\SV\\LoadedPresetName"), "Stereo N2 2Way + Mono NS Sub");

    send("ls \\\\Preset");
    const std::string listing = peer->readUntil("endls\n");
    for (const char* object : {"CrossoverIIR1", "PEQOut1", "PEQOut3", "PEQOut5", "DelayOut1", "DelayOut3", "DelayOut5",
                               "Limiter1", "Limiter3", "Limiter5"})
        EXPECT_NE(listing.find(object), std::string::npos) << object << " in " << listing;
    // Two bi-amped cabinets take four outputs and the mono sub a fifth. Output n is names[n - 1],
    // so output 3 is "Left Low".
    const std::string names[] = {"Left High", "Right High", "Left Low", "Right Low", "Mono Sub"};
    for (int output = 1; output <= 5; ++output) {
        EXPECT_EQ(get(WizardSv + "WizardXlrOutput" + std::to_string(output) + "Name"), names[output - 1]);
        EXPECT_EQ(get("\\\\Node\\Settings\\SV\\Output" + std::to_string(output) + "Gain"), "+22 dBu") << output;
    }
    EXPECT_EQ(get(WizardSv + "WizardXlrInput1Name"), "Analog");
    EXPECT_EQ(get(WizardSv + "WizardXlrInput2Name"), "Analog");
    EXPECT_EQ(get(WizardSv + "WizardXlrInput3Name"), "");
    // Before a setup has been applied this reads "null", so another text shows that applying
    // stored the choices.
    EXPECT_NE(get(WizardSv + "ChoicesFromLastSetupApply"), "null");
    // The bands and EQ as the fixture's system tuning has them.
    const std::string crossover = "\\\\Preset\\CrossoverIIR1\\SV\\";
    // Neighbouring ways meet at one frequency with the same filter type: high and low at 1.5kHz,
    // low and sub at 60Hz.
    const std::pair<const char*, const char*> bands[] = {{"Band_1_HPFrequency", "1.5kHz"}, {"Band_1_HPType", "LR 24"},
                                                         {"Band_2_HPFrequency", "60Hz"},   {"Band_2_HPType", "BW 18"},
                                                         {"Band_2_LPFrequency", "1.5kHz"}, {"Band_2_LPType", "LR 24"},
                                                         {"Sub_LPFrequency", "60Hz"},      {"Sub_LPType", "BW 18"}};
    for (const auto& band : bands)
        EXPECT_EQ(get(crossover + band.first), band.second) << band.first;
    for (int output : {1, 3, 5})
        EXPECT_EQ(get("\\\\Preset\\PEQOut" + std::to_string(output) + "\\SV\\ParametricEQ"), "Off") << output;
}

} // namespace
