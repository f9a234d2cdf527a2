// The speaker screens of the setup flow: the output format of a mono PA, the
// main speaker with its drive mode and usage, and the subwoofers.

#include "WizardSetupTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using WizardTest::WizardSetupTest;
using Wizard = CMoravexWizardState;
using Strings = std::vector<std::string>;

// The fixture library with powered speakers (one without amplifier data) and
// a sub tuned for two usages.
class WizardSetupSpeakersTest : public WizardSetupTest
{
protected:
    // The base setup has to run first, since the extra tunings add to what it prepares.
    void SetUp() override
    {
        WizardSetupTest::SetUp();
        addExtraTunings();
    }

    // Writes the cabinet's XML as the choice. The reply starts with "setr" when the value was
    // taken, so a refused model fails here, under its name. A failed ASSERT leaves only this
    // helper and not the calling test.
    void chooseSpeaker(const std::string& choiceName, const std::string& model)
    {
        ASSERT_EQ(setQuoted(choiceName, cabinetXml(model)).compare(0, 4, "setr"), 0) << model;
    }
    // The main speaker screen of a PA of that output format.
    void toMainSpeaker(const std::string& format, const std::string& model)
    {
        // Format and model must be stored before the screen is entered, because entering it builds
        // the title and remembers the model that a later pick is compared with.
        choose({{"WizardItemsToSetup", "PA System"}, {"WizardPaOutputFormat", format}});
        chooseSpeaker("MainSpeaker", model);
        enter("SelectMainSpeaker");
    }
    // Outputs count from 0 here, so powered(4) asks about Output5. An index past the end throws.
    bool powered(int output) { return wizard().ampWalk().state().outputPowered.at(static_cast<std::size_t>(output)); }
};

TEST_F(WizardSetupSpeakersTest, AMonoPaAsksHowManyCabinets)
{
    choose({{"WizardPaOutputFormat", "MonoX2"}});
    enter("SelectPaOutputFormat");
    EXPECT_EQ(title(), "Select PA system output format:");
    EXPECT_EQ(offered("WizardGenericEnumChoice"), (Strings{"Mono", "MonoX2", "MonoX3"}));
    EXPECT_EQ(wizardSv("WizardGenericEnumChoice"), "MonoX2");
    setWizardSv("WizardGenericEnumChoice", "MonoX3");
    event("Next");
    EXPECT_EQ(state(), "SelectMainSpeaker");
    // Next stores the pick twice, in the record's choice and in the wizard's own value, and later
    // screens read both.
    EXPECT_EQ(choice("WizardPaOutputFormat"), "MonoX3");
    EXPECT_EQ(wizard().GetPaOutputFormatValue(), Wizard::ePaOutputFormat::MonoX3);
}

TEST_F(WizardSetupSpeakersTest, TheMainSpeakerTitleNamesTheFormat)
{
    // One cabinet gives the singular "speaker:", the other formats the plural.
    const std::pair<const char*, const char*> cases[] = {{"Mono", "mono main speaker:"},
                                                         {"MonoX3", "mono x3 main speakers:"},
                                                         {"Stereo", "stereo main speakers:"},
                                                         {"LCR", "LCR main speakers:"}};
    for (const auto& c : cases) {
        toMainSpeaker(c.first, "N2");
        EXPECT_EQ(title(), c.second);
        EXPECT_EQ(sv(record(), "MainSpeaker").getEnumList(), wizard().getWizardInfo().mainCabinetList());
        // Steps back to another screen so that the next format is met by a fresh entry.
        enter("SelectPaOutputFormat");
    }
}

// Three cabinets with three ways would need 3 x 3 = 9 outputs, and there are six. The N3 could be
// tri-amped, but here that mode is not offered, and a stored "3Way" falls back to "Passive".
TEST_F(WizardSetupSpeakersTest, ThreeMainCabinetsAreNeverTriAmped)
{
    choose({{"WizardPaInputFormat", "Mono"}, {"MainSpeakerMode", "3Way"}});
    toMainSpeaker("MonoX3", "N3");
    event("Next");
    EXPECT_EQ(state(), "SelectMainSpeakerMode");
    EXPECT_EQ(title(), "Select main speaker mode:");
    EXPECT_EQ(offered("WizardGenericEnumChoice"), (Strings{"Full Range", "Bi-Amped"}));
    EXPECT_EQ(choice("MainSpeakerMode"), "Passive");
    // The list shows friendlier words than the record keeps: "Full Range" stands for "Passive",
    // "Bi-Amped" for "2Way" and "Tri-Amped" for "3Way".
    EXPECT_EQ(wizardSv("WizardGenericEnumChoice"), "Full Range");
}

TEST_F(WizardSetupSpeakersTest, TheSameModelKeepsItsModeAnotherStartsAtFullRange)
{
    // Stored before the screen is entered, together with the model, so Next finds the model
    // unchanged and keeps the mode.
    setChoice("MainSpeakerMode", "2Way");
    toMainSpeaker("Stereo", "N2");
    event("Next");
    ASSERT_EQ(state(), "SelectMainSpeakerMode");
    EXPECT_EQ(choice("MainSpeakerMode"), "2Way");
    EXPECT_EQ(offered("WizardGenericEnumChoice"), (Strings{"Full Range", "Bi-Amped"}));
    EXPECT_EQ(wizardSv("WizardGenericEnumChoice"), "Bi-Amped");
    event("Previous");
    ASSERT_EQ(state(), "SelectMainSpeaker");
    // This pick is made while the screen is open, so Next sees another model and resets mode and
    // usage, which need not exist for the new cabinet.
    chooseSpeaker("MainSpeaker", "ST12");
    event("Next");
    EXPECT_EQ(choice("MainSpeakerMode"), "Passive");
    EXPECT_EQ(wizardSv("WizardGenericEnumChoice"), "Full Range");
    EXPECT_EQ(choice("MainSpeakerUsage"), "General");
}

TEST_F(WizardSetupSpeakersTest, TriAmpedStereoMainsUseEveryOutput)
{
    // Subs are switched on first to show that the tri-amped choice switches them off: 2 x 3 = 6
    // outputs leave none for a sub.
    setChoice("UsingSubSpeaker", "Yes");
    toMainSpeaker("Stereo", "N3");
    event("Next");
    ASSERT_EQ(state(), "SelectMainSpeakerMode");
    EXPECT_EQ(offered("WizardGenericEnumChoice"), (Strings{"Full Range", "Bi-Amped", "Tri-Amped"}));
    setWizardSv("WizardGenericEnumChoice", "Tri-Amped");
    event("Next");
    // With no output left for a sub, the flow skips the sub screens and goes on to the amplifiers,
    // starting at Way1.
    EXPECT_EQ(state(), "AmpTrafficControl");
    EXPECT_EQ(choice("MainSpeakerMode"), "3Way");
    EXPECT_EQ(choice("UsingSubSpeaker"), "No");
    EXPECT_EQ(wizard().GetOutputsUsedValue(), Wizard::eOutputsUsed::Six);
    EXPECT_EQ(wizard().GetAmpSelectWayValue(), Wizard::eAmpSelectWay::Way1);
    tick();
    EXPECT_EQ(state(), "SelectPaAmplifier");
    EXPECT_EQ(title(), "stereo high amps:");
}

TEST_F(WizardSetupSpeakersTest, APoweredMainBringsItsOwnAmplifier)
{
    // Remembered to show that only the outputs of the two mains receive the speaker's amplifier.
    const std::string other = text(record(), "Output3Amp");
    toMainSpeaker("Stereo", "N2");
    // A model picked anew starts from its amplifier's first sensitivity.
    chooseSpeaker("MainSpeaker", "P8");
    event("Next");
    // A powered speaker has no drive mode to choose, so the mode screen is skipped.
    EXPECT_EQ(state(), "PromptUsingSubs");
    EXPECT_EQ(text(record(), "Output1Amp"), amplifierXml("P8"));
    EXPECT_EQ(text(record(), "Output2Amp"), amplifierXml("P8"));
    EXPECT_EQ(text(record(), "Output3Amp"), other);
    // Index 0 is Output1 and index 1 is Output2, the pair the stereo mains use.
    EXPECT_TRUE(powered(0));
    EXPECT_TRUE(powered(1));
    EXPECT_FALSE(powered(2));
    EXPECT_EQ(choice("Output1AmpSensitivity"), "+4 dBu");
}

TEST_F(WizardSetupSpeakersTest, APoweredMainWithoutAmplifierDataIsAnError)
{
    // P9 is the powered speaker without amplifier data. The screen still accepts it, and the error
    // comes only when Next looks for its amplifier.
    toMainSpeaker("Stereo", "P9");
    event("Next");
    EXPECT_EQ(state(), "DisplayError");
    EXPECT_EQ(wizardSv("WizardStatus"), "Error: Zentor Pulse P9 was not found.");
}

TEST_F(WizardSetupSpeakersTest, SubFormatsFollowThePaFormat)
{
    // Stereo bi-amped mains use four of six outputs, so two are left and no format with three subs
    // can be offered.
    choose({{"WizardPaOutputFormat", "Stereo"}, {"MainSpeakerMode", "2Way"}, {"WizardSubsAuxFed", "Yes"}});
    wizard().SetPaOutputFormatValue(Wizard::ePaOutputFormat::Stereo);
    enter("SelectSubOutputFormat");
    EXPECT_EQ(title(), "Select sub output format:");
    // An aux fed sub has one input of its own, so a stereo pair is not offered. The same system
    // without aux feed gets "Stereo" as well, as seen below.
    EXPECT_EQ(offered("WizardGenericEnumChoice"), (Strings{"Mono", "MonoX2"}));
    enter("PromptSubsAuxFed");
    EXPECT_EQ(title(), "Are your subs aux fed?");
    setChoice("WizardSubsAuxFed", "No");
    // With "No" there is no aux input to choose, so the flow goes straight to the format.
    event("Next");
    EXPECT_EQ(state(), "SelectSubOutputFormat");
    EXPECT_EQ(offered("WizardGenericEnumChoice"), (Strings{"Mono", "MonoX2", "Stereo"}));
    setWizardSv("WizardGenericEnumChoice", "MonoX2");
    event("Next");
    EXPECT_EQ(state(), "SelectSubSpeaker");
    EXPECT_EQ(choice("WizardSubOutputFormat"), "MonoX2");
    EXPECT_EQ(title(), "mono x2 sub speakers:");
    EXPECT_EQ(sv(record(), "SubSpeaker").getEnumList(), wizard().getWizardInfo().subwooferCabinetList());
}

TEST_F(WizardSetupSpeakersTest, SubFormatsTheSystemCannotHaveAreRefused)
{
    // Stereo tri-amped and LCR bi-amped mains both use six outputs (2 x 3 and 3 x 2) and leave
    // none for a sub. An LCR system also has no input left for an aux feed. The "\\n" in the
    // errors is a backslash and an n, as in the titles.
    const struct
    {
        const char* format;
        const char* mode;
        const char* auxFed;
        const char* error;
    } cases[] = {
        {"Stereo", "3Way", "No", "Error: SelectSubOutput\\n Stereo 3Way."},
        {"LCR", "Passive", "Yes", "Error: SelectSubOutput\\n LCR cannot have aux fed sub."},
        {"LCR", "2Way", "No", "Error: SelectSubOutput\\n LCR not Passive."},
    };
    for (const auto& c : cases) {
        choose({{"WizardPaOutputFormat", c.format}, {"MainSpeakerMode", c.mode}, {"WizardSubsAuxFed", c.auxFed}});
        enter("SelectSubOutputFormat");
        EXPECT_EQ(state(), "DisplayError") << c.error;
        EXPECT_EQ(wizardSv("WizardStatus"), c.error);
        // Leaves the error screen before the next case is entered.
        event("Next");
    }
    // Passive LCR mains use three outputs and leave three, enough for even the largest formats,
    // "MonoX3" and "LCR".
    choose({{"WizardPaOutputFormat", "LCR"}, {"MainSpeakerMode", "Passive"}, {"WizardSubsAuxFed", "No"}});
    enter("SelectSubOutputFormat");
    EXPECT_EQ(offered("WizardGenericEnumChoice"), (Strings{"Mono", "MonoX2", "MonoX3", "Stereo", "LCR"}));
}

TEST_F(WizardSetupSpeakersTest, AMonoPaHasAMonoSubAndSkipsItsFormat)
{
    // "Stereo" is left over from an earlier choice and must be replaced by "Mono", because the
    // format screen that could correct it is skipped for a mono PA.
    choose({{"WizardPaOutputFormat", "Mono"},
            {"WizardSubOutputFormat", "Stereo"},
            {"UsingSubSpeaker", "No"},
            {"WizardSubsAuxFed", "No"}});
    // The test enters at the sub prompt, so the values that the earlier screens would have set are
    // given here.
    wizard().SetPaInputFormatValue(Wizard::ePaInputFormat::Mono);
    wizard().SetPaOutputFormatValue(Wizard::ePaOutputFormat::Mono);
    enter("PromptUsingSubs");
    EXPECT_EQ(title(), "Are you using subs?");
    setChoice("UsingSubSpeaker", "Yes");
    event("Next");
    EXPECT_EQ(state(), "PromptSubsAuxFed");
    // Next already corrects the format at this prompt, one screen before the speaker is chosen.
    EXPECT_EQ(choice("WizardSubOutputFormat"), "Mono");
    event("Next");
    EXPECT_EQ(state(), "SelectSubSpeaker");
    EXPECT_EQ(title(), "mono sub speaker:");
}

TEST_F(WizardSetupSpeakersTest, SubsSwitchedOnStartFromTheFirstUsableSub)
{
    // The record starts with a Custom sub, which names no library model.
    const std::string custom = text(record(), "SubSpeaker");
    // Subs on already: the Custom sub stays.
    setChoice("UsingSubSpeaker", "Yes");
    enter("PromptUsingSubs");
    event("Next");
    enter("SelectSubSpeaker");
    EXPECT_EQ(text(record(), "SubSpeaker"), custom);
    // Switched on now: the library's first sub.
    setChoice("UsingSubSpeaker", "No");
    // The prompt is entered at "No" and answered "Yes" before Next. That change is what counts as
    // switching on; entering at "Yes", as above, replaces nothing.
    enter("PromptUsingSubs");
    setChoice("UsingSubSpeaker", "Yes");
    event("Next");
    enter("SelectSubSpeaker");
    EXPECT_EQ(text(record(), "SubSpeaker"), wizard().getWizardInfo().subwooferCabinetList().front());
    // A real model chosen before is kept.
    chooseSpeaker("SubSpeaker", "ST18");
    // The same change from "No" to "Yes" as before, but the stored sub is now a library model, so
    // it stays.
    setChoice("UsingSubSpeaker", "No");
    enter("PromptUsingSubs");
    setChoice("UsingSubSpeaker", "Yes");
    event("Next");
    enter("SelectSubSpeaker");
    EXPECT_EQ(text(record(), "SubSpeaker"), cabinetXml("ST18"));
}

TEST_F(WizardSetupSpeakersTest, TheSubTakesTheMainsUsageWhenItHasIt)
{
    // Main usage on the left, expected sub usage on the right. D1 is tuned for the long and the
    // short throw only, so "General" cannot be taken over and ends as "Short Throw".
    const std::pair<const char*, const char*> cases[] = {
        {"General", "Short Throw"}, {"Long Throw", "Long Throw"}, {"Short Throw", "Short Throw"}};
    choose({{"WizardPaOutputFormat", "Stereo"},
            {"MainSpeakerMode", "2Way"},
            {"UsingSubSpeaker", "Yes"},
            {"WizardSubOutputFormat", "Mono"}});
    for (const auto& c : cases) {
        setChoice("MainSpeakerUsage", c.first);
        // Picked anew in each pass, with the usage of the mains already changed.
        chooseSpeaker("SubSpeaker", "D1");
        enter("SelectSubSpeaker");
        event("Next");
        EXPECT_EQ(state(), "AmpTrafficControl");
        EXPECT_EQ(choice("SubSpeakerUsage"), c.second) << c.first;
        EXPECT_EQ(wizard().GetAmpSelectWayValue(), Wizard::eAmpSelectWay::Way1);
        // The mains take outputs 1 to 4, so the sub sits on Output5, index 4. D1 is not powered.
        EXPECT_FALSE(powered(4));
    }
    // The mains are still at "Short Throw" from the last pass. NS has no such tuning and gets
    // "General".
    chooseSpeaker("SubSpeaker", "NS");
    enter("SelectSubSpeaker");
    event("Next");
    EXPECT_EQ(choice("SubSpeakerUsage"), "General");
}

TEST_F(WizardSetupSpeakersTest, AnAuxFedSubTakesTheNextFreeInput)
{
    // Analog1 and Analog2 occupy the first two jacks. The AES inputs share those jacks and are
    // ruled out with them, so only Analog3 remains.
    choose({{"WizardPaInputFormat", "Stereo"},
            {"WizardPaOutputFormat", "Stereo"},
            {"WizardPaChannel1Source", "0"},
            {"WizardPaChannel2Source", "1"},
            {"WizardSubsAuxFed", "Yes"}});
    wizard().SetPaOutputFormatValue(Wizard::ePaOutputFormat::Stereo);
    enter("SelectAuxFedSubInput");
    EXPECT_EQ(title(), "Select aux fed sub input:");
    EXPECT_EQ(offered("WizardSourceSelect"), (Strings{"Analog3"}));
    event("Next");
    EXPECT_EQ(state(), "SelectSubOutputFormat");
    // The aux input is kept as the PA's third channel. The value is the source number, 2 for
    // Analog3, and not its place in the list, which is 0.
    EXPECT_EQ(sv(record(), "WizardPaChannel3Source").getValueUnits(Kst::InternalAddress(), false), 2.0);

    // An LCR system needs the third channel for itself, so no input is left for the sub.
    setChoice("WizardPaInputFormat", "LCR");
    enter("SelectAuxFedSubInput");
    EXPECT_EQ(state(), "DisplayError");
    EXPECT_EQ(wizardSv("WizardStatus"), "Error: SelectAuxFedSubInput\\n No inputs available.");
}

} // namespace
