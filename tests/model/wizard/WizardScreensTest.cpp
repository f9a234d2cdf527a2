// Screen texts and the generic choice lists the flows fill and read.

#include "WizardModelTest.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using WizardTest::WizardModelTest;

// Adds nothing to the shared model fixture and only groups these tests. Each test writes through
// the wizard's context and reads the result back from the wizard's SVs, or the other way round, so
// the two sides are checked against each other.
class WizardScreensTest : public WizardModelTest
{};

TEST_F(WizardScreensTest, TextsGoToTheirSvs)
{
    // The doubled backslash puts two characters, a backslash and an n, into the title. The title
    // must come back with both, not with a line break.
    wizard().context().setTitleString("Select the main speaker.\\nThen press Next.");
    wizard().context().setInfoString("Hwl2");
    wizard().context().setWizardStatus("Error: no outputs left");
    EXPECT_EQ(wizardSv("TitleString"), "Select the main speaker.\\nThen press Next.");
    EXPECT_EQ(wizardSv("InfoString"), "Hwl2");
    EXPECT_EQ(wizard().context().getInfoString(), "Hwl2");
    EXPECT_EQ(wizardSv("WizardStatus"), "Error: no outputs left");
}

TEST_F(WizardScreensTest, AListOffersItsTextsAndShowsTheChoiceAmongThem)
{
    struct Row
    {
        Kst::UWord list;
        std::vector<Kst::OxaString> texts;
        std::string choice;
        std::string shown;
    };
    // The second row asks for "Short Throw", which is not among its texts, so the list falls back
    // to its first text, "General". The other rows show the choice they ask for.
    const Row rows[] = {
        {zelMoravexWizard::WizardGenericEnumChoiceId, {"Mono", "MonoX2", "MonoX3"}, "MonoX2", "MonoX2"},
        {zelMoravexWizard::WizardGenericEnumChoiceId, {"General", "Long Throw"}, "Short Throw", "General"},
        {zelMoravexWizard::WizardSourceSelectId,
         {"Analog1", "Analog2", "AES1", "OptionCard1"},
         "OptionCard1",
         "OptionCard1"},
        {58, {"Speech", "Music"}, "Music", "Music"}, // a UBYTE list
    };
    for (const Row& row : rows) {
        wizard().context().fillChoiceList(row.list, row.texts, row.choice);
        Kst::SVBase& list = *wizard().getSv(row.list, Kst::InternalAddress());
        EXPECT_EQ(list.getEnumList(), row.texts);
        EXPECT_EQ(wizard().context().choiceListText(row.list), row.shown);
        // Max is the last index and not the count: three texts give "2".
        EXPECT_EQ(list.getAttributeByName("Max").toString(), std::to_string(row.texts.size() - 1));
    }
    // Filling a list is no answer: the machine stays where it is.
    EXPECT_EQ(wizardSv("WizardState"), "Inactive = 0");

    // An empty list is accepted, and the choice then reads as 0 even though no text stands behind
    // it.
    wizard().context().fillChoiceList(zelMoravexWizard::WizardGenericEnumChoiceId, {}, "x");
    EXPECT_EQ(wizard().getSvValue<Kst::ULong>(zelMoravexWizard::WizardGenericEnumChoiceId, Kst::InternalAddress()), 0u);
    // The title is a text and not a list, so filling it throws.
    EXPECT_THROW(wizard().context().fillChoiceList(zelMoravexWizard::TitleStringId, {"a"}, "a"), Kst::BadSVTypeException);
}

TEST_F(WizardScreensTest, TheUsersPickIsReadAsText)
{
    wizard().context().fillChoiceList(zelMoravexWizard::WizardGenericEnumChoiceId, {"Passive", "2Way", "3Way"}, "Passive");
    // The pick arrives by name, as a client would send it, and choiceListText turns the stored
    // number back into the text.
    setWizardSv("WizardGenericEnumChoice", "3Way");
    EXPECT_EQ(wizard().context().choiceListText(zelMoravexWizard::WizardGenericEnumChoiceId), "3Way");
}

} // namespace
