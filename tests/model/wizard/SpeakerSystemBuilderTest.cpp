// The speaker-system builder: groups on the outputs, tunings and cabinets,
// merged subs and amplifier gain corrections.

#include "SpeakerSystemTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using WizardTest::SpeakerSystemTest;

// Fixture for building a speaker system from the wizard's choices. A test sets the choices,
// speakers and amplifiers, calls build(), and reads the output groups, tuning files and cabinets
// from the builder; when build() returns false, the reason is in WizardStatus.
class SpeakerSystemBuilderTest : public SpeakerSystemTest
{
protected:
    // "first-last" outputs of each built group.
    std::vector<std::string> groupOutputs()
    {
        // Reads only the first groupCount entries of the group array. The last output is the first
        // plus the count less one, so a group at 1 with six outputs gives "1-6".
        std::vector<std::string> out;
        for (std::size_t g = 0; g < builder().groupCount; ++g) {
            const OutputGroup& group = builder().groups[g];
            out.push_back(std::to_string(group.firstOutput) + "-"
                          + std::to_string(group.firstOutput + group.outputCount - 1));
        }
        return out;
    }
    static std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }
    // The checked access throws for an input the cabinet does not have, so a wrong layout ends the
    // test instead of reading past the list.
    float level(const Cabinet& cabinet, std::size_t input) { return cabinet.inputs.at(input).gainLevel; }
};

TEST_F(SpeakerSystemBuilderTest, AStereoSystemWithSubsTakesAllSixOutputs)
{
    choose({{"WizardPaInputFormat", "Stereo"},
            {"WizardPaOutputFormat", "Stereo"},
            {"MainSpeakerMode", "2Way"},
            {"UsingSubSpeaker", "Yes"},
            {"WizardSubOutputFormat", "Stereo"},
            {"Monitor1InUse", "Yes"}});
    chooseText("MainSpeaker", cabinetXml("ST12"));
    chooseText("SubSpeaker", cabinetXml("ST18"));
    ASSERT_TRUE(builder().build()) << wizardSv("WizardStatus");
    EXPECT_EQ(builder().crossoverCode, 22222);
    // Two 2-way mains take four outputs and the stereo sub two more. Monitor 1 is in use as well
    // but finds no output free, so it gets no group and the build still succeeds.
    EXPECT_EQ(groupOutputs(), std::vector<std::string>{"1-6"});
    const OutputGroup& group = builder().groups[0];
    EXPECT_EQ(group.stride, 2);
    EXPECT_EQ(group.ways, 2);
    EXPECT_EQ(group.crossoverPoints, 2);
    EXPECT_EQ(group.subCount, 2);
    EXPECT_EQ(fileName(builder().mainTuningFiles[0]), "Talveno_Strata_2Way_ST12_with_ST18_2016_4_11_9_30.xml");
    // One tuning file covers the main together with its sub, so both entries name the same path.
    EXPECT_EQ(builder().subTuningFiles[0], builder().mainTuningFiles[0]);
    EXPECT_EQ(builder().mainCabinets[0].model, "ST12");
    EXPECT_EQ(builder().subCabinets[0].model, "ST18");
}

TEST_F(SpeakerSystemBuilderTest, MonitorsWithoutAPaSystemFillTheOutputsInPairs)
{
    choose({{"WizardPaSystemInUse", "No"}});
    // Four 2-way monitors would need eight outputs. The first three fill the six there are, and
    // the fourth is left out without an error.
    for (int monitor = 1; monitor <= 4; ++monitor) {
        const std::string prefix = "Monitor" + std::to_string(monitor);
        choose({{prefix + "InUse", "Yes"}, {prefix + "SpeakerMode", "2Way"}});
        chooseText(prefix + "Speaker", cabinetXml("M2"));
    }
    ASSERT_TRUE(builder().build()) << wizardSv("WizardStatus");
    EXPECT_EQ(builder().crossoverCode, 0);
    EXPECT_EQ(groupOutputs(), (std::vector<std::string>{"1-2", "3-4", "5-6"}));
    EXPECT_EQ(builder().mainCabinets[2].model, "M2");

    // Monitors 2 to 4 are still in use at this point, yet switching off the first is enough for
    // the build to report that there is no monitor system.
    choose({{"Monitor1InUse", "No"}});
    EXPECT_FALSE(builder().build());
    EXPECT_EQ(wizardSv("WizardStatus"), "Error! No PA System specified and no monitor system specified.");
}

// The stereo 2-way mains take four outputs and the mono sub the fifth. One output is still free,
// so unlike in the fully occupied system the monitor is placed: it needs outputs 6 and 7, and the
// seventh has no amplifier choice to read.
TEST_F(SpeakerSystemBuilderTest, AMonitorPastTheSixthOutputFailsOnItsAmplifierChoice)
{
    choose({{"WizardPaInputFormat", "Stereo"},
            {"WizardPaOutputFormat", "Stereo"},
            {"MainSpeakerMode", "2Way"},
            {"UsingSubSpeaker", "Yes"},
            {"WizardSubOutputFormat", "Mono"},
            {"Monitor1InUse", "Yes"},
            {"Monitor1SpeakerMode", "2Way"}});
    chooseText("MainSpeaker", cabinetXml("ST12"));
    chooseText("SubSpeaker", cabinetXml("ST18"));
    chooseText("Monitor1Speaker", cabinetXml("M2"));
    EXPECT_FALSE(builder().build());
    // The crossover code is already set when the monitor fails, so a build that returns false can
    // leave new values in the builder.
    EXPECT_EQ(builder().crossoverCode, 22211);
    EXPECT_EQ(wizardSv("WizardStatus"), "SV not found. SV name = Output7Amp");
}

TEST_F(SpeakerSystemBuilderTest, MainAndSubOfDifferentMakersMergeTheSubFromItsOwnFile)
{
    chooseMonoTwoWayWithSub("N2", "ST18");
    ASSERT_TRUE(builder().build()) << wizardSv("WizardStatus");
    // The main keeps the file of its own maker, which was tuned with another sub. The chosen sub
    // is therefore taken from the file in which it does appear, and the two paths differ.
    EXPECT_EQ(fileName(builder().mainTuningFiles[0]), "Brixhall_Nova_2Way_N2_with_NS_2015_9_2_24_0.xml");
    EXPECT_EQ(fileName(builder().subTuningFiles[0]), "Talveno_Strata_2Way_ST12_with_ST18_2016_4_11_9_30.xml");
    const Cabinet& main = builder().mainCabinets[0];
    const Cabinet& sub = builder().subCabinets[0];
    EXPECT_EQ(main.model, "N2");
    EXPECT_EQ(sub.model, "ST18");
    EXPECT_EQ(sub.brand, "Talveno");
    EXPECT_EQ(sub.sourceProduct, "SonabrickNd+");
    // The sub's filters and data, the main file's level moved by sensitivity
    // (97 - 100) and load (8 ohms 0, 4 ohms 3): 1 - 3 - 3.
    EXPECT_EQ(sub.inputs[0].lowPass.frequency, 90);
    EXPECT_EQ(sub.inputs[0].impedance, 4);
    EXPECT_FLOAT_EQ(level(sub, 0), -5);
    // The main's lowest band takes the high-pass of the sub's own system.
    EXPECT_EQ(main.inputs[1].highPass.frequency, 90);
    EXPECT_EQ(main.inputs[1].highPass.shape, "LR 24");
    EXPECT_FLOAT_EQ(builder().getSubImpedance(), 4);

    // Without its own sub the same main has no system of its kind.
    chooseMonoTwoWayWithSub("ST12", "ST18");
    choose({{"UsingSubSpeaker", "No"}});
    chooseText("MainSpeaker", cabinetXml("N2"));
    EXPECT_FALSE(builder().build());
    EXPECT_EQ(wizardSv("WizardStatus"), "Tuning not found: Brixhall N2");
}

TEST_F(SpeakerSystemBuilderTest, BandLevelsFollowTheAmplifierGains)
{
    // One amplifier set-up and the gain levels expected from it. Main levels are listed from the
    // high band to the low one; the low band is the reference and stays at 0 in all rows.
    struct Row
    {
        const char* name;
        std::map<std::string, std::string> choices;
        std::vector<std::string> amps; // model:level per output
        bool bridgedSub;
        std::vector<float> mainLevels;
        float subLevel;
    };
    // Against the first row, bridging the sub's amplifier takes off 6 dB: -4 becomes -10. With
    // custom amplifiers the same setting changes nothing and the sub stays at -4. A custom
    // amplifier on the high band gives -6 there in both rows that use one.
    const std::vector<Row> rows = {
        // 2-way with a sub: the high band and the sub referred to the low band's amp.
        {"two crossover points", {{"UsingSubSpeaker", "Yes"}}, {"F1:0", "F1:50", "F1:100"}, false, {0, 0}, -4},
        {"bridged sub", {{"UsingSubSpeaker", "Yes"}}, {"F1:0", "F1:50", "F1:100"}, true, {0, 0}, -10},
        {"custom high amp", {{"UsingSubSpeaker", "Yes"}}, {"Custom:0", "F1:50", "F1:100"}, false, {-6, 0}, -4},
        {"custom amps", {{"UsingSubSpeaker", "Yes"}}, {"Custom:0", "Custom:0", "Custom:0"}, true, {-6, 0}, -4},
        // A 2-way main alone: one crossover point.
        {"one crossover point", {{"UsingSubSpeaker", "No"}}, {"F1:0", "F1:100"}, false, {6, 0}, 0},
    };
    for (const Row& row : rows) {
        // Puts the base system back before the row's own choices, because a choice made for the
        // row before, such as the one without a sub, would otherwise carry over.
        chooseMonoTwoWayWithSub("ST12", "ST18");
        choose(row.choices);
        for (std::size_t k = 0; k < row.amps.size(); ++k) {
            // The text is split at the colon into model and level: "F1:50" on the second output is
            // model F1 at 50. Outputs count from 1, in the order high band, low band, sub.
            const std::string amp = row.amps[k];
            const std::string model = amp.substr(0, amp.find(':'));
            chooseAmp(static_cast<int>(k) + 1, model, "1.4 Volts", amp.substr(amp.find(':') + 1));
        }
        // Written in both directions, so a bridged row does not leave the next one bridged.
        choose({{"Output3AmpBridgeMode", row.bridgedSub ? "Yes" : "No"}});
        ASSERT_TRUE(builder().build()) << row.name << ": " << wizardSv("WizardStatus");
        const Cabinet& main = builder().mainCabinets[0];
        EXPECT_FLOAT_EQ(level(main, 0), row.mainLevels[0]) << row.name;
        EXPECT_FLOAT_EQ(level(main, 1), row.mainLevels[1]) << row.name;
        // The row without a sub has no sub cabinet to compare, and its subLevel is only a filler.
        if (row.choices.at("UsingSubSpeaker") == "Yes") {
            EXPECT_FLOAT_EQ(level(builder().subCabinets[0], 0), row.subLevel) << row.name;
        }
    }
}

TEST_F(SpeakerSystemBuilderTest, ACabinetWithTooFewInputsForTheLayoutFailsNamingIt)
{
    choose({{"WizardPaInputFormat", "Mono"}, {"WizardPaOutputFormat", "Mono"}, {"MainSpeakerMode", "3Way"}});
    chooseText("MainSpeaker", cabinetXml("Q3"));
    for (int output = 1; output <= 3; ++output)
        chooseAmp(output, "F1", "1.4 Volts", "0");
    EXPECT_FALSE(builder().build());
    // The message counts inputs from 1, so "input 3" is the third one, which a 3-way layout needs.
    EXPECT_EQ(wizardSv("WizardStatus"), "Speaker tuning error! - Q3 has no input 3");

    chooseText("MainSpeaker", cabinetXml("N3"));
    ASSERT_TRUE(builder().build()) << wizardSv("WizardStatus");
    EXPECT_EQ(builder().mainCabinets[0].inputs.size(), 3u);
    // No sub in the tuning: no impedance to give.
    try {
        builder().getSubImpedance();
        // Reached only if the call above returns. Catching by hand, and not just expecting a
        // throw, lets the test compare the message too.
        ADD_FAILURE() << "no failure";
    } catch (const Kst::KstException& error) {
        EXPECT_STREQ(error.what(), "Error! getSubImpedance() - No Sub Tuning Available");
    }
}

TEST_F(SpeakerSystemBuilderTest, CheckingASystemRaisesTheErrorAndLeavesTheBuilderAlone)
{
    choose({{"WizardPaSystemInUse", "No"}, {"Monitor1InUse", "No"}});
    // checkSystem() reports through the wizard's error value. The code and the output count must
    // still be what the builder held before; a build without a PA system would have set the code
    // to 0.
    builder().checkSystem();
    EXPECT_EQ(wizard().GetErrorValue(), CMoravexWizardState::eError::Yes);
    EXPECT_EQ(builder().crossoverCode, 22222);
    EXPECT_EQ(builder().groups[0].outputCount, 6);
}

TEST_F(SpeakerSystemBuilderTest, DefaultChoicesTakeTheLibrarysFirstSpeakerAndAmplifier)
{
    // Both choices are first moved away from their defaults, so the values read afterwards show a
    // real reset.
    setChoice("WizardHasStartedAtLeastOnce", "Yes");
    setChoice("MainSpeakerMode", "3Way");
    EXPECT_TRUE(builder().setDefaultChoices());
    EXPECT_EQ(choice("WizardHasStartedAtLeastOnce"), "No");
    EXPECT_EQ(choice("MainSpeakerMode"), "Passive");
    const std::string first = wizard().getWizardInfo().mainCabinetList().front();
    EXPECT_EQ(text(record(), "MainSpeaker"), first);
    // The monitors take their default from the same list as the main speaker, here checked on the
    // sixth.
    EXPECT_EQ(text(record(), "Monitor6Speaker"), first);
    const std::string amplifier = wizard().getWizardInfo().amplifierList().front();
    EXPECT_EQ(text(record(), "Output4Amp"), amplifier);
    EXPECT_NE(choice("Output4AmpSensitivity"), "0.775 Volts");
}

} // namespace
