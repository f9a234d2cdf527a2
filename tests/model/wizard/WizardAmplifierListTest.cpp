// The amplifier screens' sensitivity and level lists and the suggested level.

#include "WizardLibraryTest.h"

#include "tuning/MissingAmplifierDataException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using WizardTest::WizardLibraryTest;

// Checks what the setup calls for an amplifier's sensitivity and level lists do in two places: the
// wizard's generic values, which hold the list on screen, and the choice stored for one output. A
// test stores an amplifier as XML text under an output's name, runs the setup for that output and
// reads both places back. The flag given to the setup decides whether the stored choice is kept
// (false) or replaced (true). The levels depend on the sensitivity, so that choice is stored
// before the level setup runs.
class WizardAmplifierListTest : public WizardLibraryTest
{
protected:
    std::vector<std::string> listTexts(const std::string& name)
    {
        const std::vector<Kst::OxaString>& texts = sv(wizard(), name).getEnumList();
        return std::vector<std::string>(texts.begin(), texts.end());
    }
    // The cast is to a reference, so a value of another type throws std::bad_cast instead of
    // giving a wrong number. The maximum is the last index of the list: five texts give 4.
    double listMax(const std::string& name) { return dynamic_cast<Kst::SV<Kst::ULong>&>(sv(wizard(), name)).getMax(); }
};

TEST_F(WizardAmplifierListTest, SensitivitiesOfTheChosenAmplifierWithTheStoredOneShown)
{
    chooseText("Output2Amp", amplifierXml("L5"));
    chooseText("Output2AmpSensitivity", "Steps C");
    // With false the stored Steps C survives and becomes the shown entry, although it is third in
    // the list.
    wizard().amplifiers().setupAmpSensitivityChoices("Output2Amp", false);
    EXPECT_EQ(listTexts("WizardGenericAmpSensitivity"),
              (std::vector<std::string>{"Steps A", "Steps B", "Steps C", "One", "All 20"}));
    EXPECT_EQ(listMax("WizardGenericAmpSensitivity"), 4);
    EXPECT_EQ(wizardSv("WizardGenericAmpSensitivity"), "Steps C");
    EXPECT_EQ(choice("Output2AmpSensitivity"), "Steps C");

    // With true the stored choice gives way to the first entry, Steps A, both on screen and for
    // the output.
    wizard().amplifiers().setupAmpSensitivityChoices("Output2Amp", true);
    EXPECT_EQ(wizardSv("WizardGenericAmpSensitivity"), "Steps A");
    EXPECT_EQ(choice("Output2AmpSensitivity"), "Steps A");

    // K-Lume amplifiers are named by their maximum analog input.
    chooseText("Output3Amp", amplifierXml("K2"));
    wizard().amplifiers().setupAmpSensitivityChoices("Output3Amp", true);
    EXPECT_EQ(listTexts("WizardGenericAmpSensitivity"), (std::vector<std::string>{"Steps C", "14 dBu"}));
    EXPECT_EQ(choice("Output3AmpSensitivity"), "Steps C");
}

TEST_F(WizardAmplifierListTest, AnAmplifierWithoutSpecificationsGivesEmptyListsAndChoosesNothing)
{
    wizard().amplifiers().setupAmpSensitivityChoices("Output1Amp", true);
    EXPECT_TRUE(listTexts("WizardGenericAmpSensitivity").empty());
    // An empty list gives 0, not the count less one, which would wrap round in an unsigned
    // maximum.
    EXPECT_EQ(listMax("WizardGenericAmpSensitivity"), 0);
    EXPECT_EQ(choice("Output1AmpSensitivity"), "0.775 Volts");
    wizard().amplifiers().setupAmpLevelChoices("Output1Amp", false);
    EXPECT_TRUE(listTexts("WizardGenericAmpLevel").empty());
    EXPECT_EQ(choice("Output1AmpLevel"), "0");
}

TEST_F(WizardAmplifierListTest, TextsThatAreNoAmplifierChangeNothingAndUnknownAmplifiersFail)
{
    chooseText("Output1Amp", amplifierXml("L5"));
    wizard().amplifiers().setupAmpSensitivityChoices("Output1Amp", false);
    const std::vector<std::string> shown = listTexts("WizardGenericAmpSensitivity");
    // Text that cannot be parsed ends both calls without an exception. The generic list is shared
    // between outputs, so it still holds the L5 entries set up for Output1Amp.
    chooseText("Output4Amp", "not <xml");
    wizard().amplifiers().setupAmpSensitivityChoices("Output4Amp", true);
    wizard().amplifiers().setupAmpLevelChoices("Output4Amp", true);
    EXPECT_EQ(listTexts("WizardGenericAmpSensitivity"), shown);
    EXPECT_EQ(choice("Output4AmpSensitivity"), "0.775 Volts");

    // Well-formed XML that names an amplifier without data is a different case: it throws, and the
    // message carries the brand and model.
    chooseText("Output4Amp", "<AmplifierInfo Brand='Nobody' Series='None' Model='N0' PoweredSpeaker='False' "
                             "DSP='False' TargetProduct='SonabrickZq8' Version='1.0'/>");
    try {
        wizard().amplifiers().setupAmpSensitivityChoices("Output4Amp", true);
        ADD_FAILURE() << "no failure";
    } catch (const MissingAmplifierDataException& error) {
        EXPECT_STREQ(error.what(), "Amp data not found: Nobody N0");
    }
    EXPECT_THROW(wizard().amplifiers().setupAmpLevelChoices("Output4Amp", true), MissingAmplifierDataException);
}

TEST_F(WizardAmplifierListTest, TheSuggestedLevelFollowsTheLevelSteps)
{
    struct Row
    {
        const char* model;
        const char* sensitivity;
        const char* suggestion;
        const char* shown;
    };
    const Row rows[] = {
        {"L5", "Steps A", "a2", "a2"}, // x = 9: 8 is searched upwards and not found
        {"L5", "Steps B", "b3", "b3"}, // x = 14 found where the search starts
        {"L5", "Steps C", "c2", "c2"}, // x = 3: 4 searched downwards, not found
        {"K2", "Steps C", "c3", "c3"}, // the same levels of a K-Lume search upwards
        {"L5", "One", "single", "only"}, // one entry: the specification's suggestion, which the list lacks
        {"L5", "All 20", "e1", "e1"}, // all at 20: the middle one
        {"K2", "14 dBu", "2", "2"},
    };
    for (const Row& row : rows) {
        chooseText("Output5Amp", amplifierXml(row.model));
        chooseText("Output5AmpSensitivity", row.sensitivity);
        // No row suggests this text, so the call with false must leave it alone and the later
        // change can only come from the call with true.
        chooseText("Output5AmpLevel", "none");
        wizard().amplifiers().setupAmpLevelChoices("Output5Amp", false);
        EXPECT_EQ(choice("Output5AmpLevel"), "none") << row.sensitivity;
        wizard().amplifiers().setupAmpLevelChoices("Output5Amp", true);
        EXPECT_EQ(choice("Output5AmpLevel"), row.suggestion) << row.model << " " << row.sensitivity;
        // The two columns differ only for One: the output stores the suggestion single, which the
        // list lacks, so the screen shows only.
        EXPECT_EQ(wizardSv("WizardGenericAmpLevel"), row.shown) << row.model << " " << row.sensitivity;
    }
    // The generic list holds what the last row left, the two levels of K2 at 14 dBu, so its
    // maximum is 1. A row added at the end of the table changes these expectations.
    EXPECT_EQ(listTexts("WizardGenericAmpLevel"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(listMax("WizardGenericAmpLevel"), 1);
}

} // namespace
