// The rows of the wizard's list pages: enumeration texts decorated by the
// description's templates, and the subwoofer prompts' speaker-stack codes and
// pictures.

#include "wizardscreens/WizardListRows.h"
#include "appsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

// gtest finds this overload through the argument's type, so it stands outside the unnamed
// namespace below. Failed comparisons then show the fields of a row.
void PrintTo(const ListViewElement& row, std::ostream* out)
{
    *out << '{';
    PrintTo(row.text, out);
    *out << ", ";
    PrintTo(row.image, out);
    *out << ", ";
    PrintTo(row.value, out);
    *out << ", " << row.crossoverCode << '}';
}

namespace {

using Rows = QVector<ListViewElement>;

// The fields are text, picture and value; the speaker-stack code is left out and so is 0.
const Rows NoYes = {{"NO", "", "No"}, {"YES", "", "Yes"}};
// The pictures in this and the next table are markers, not files. The functions under test clear
// them and set a speaker-stack code instead.
const Rows SubPrompt = {{"NO", "NoSubs", "No"}, {"YES", "YesSubs", "Yes"}};
const Rows SubFormats = {{"MONO", "MonoSub", "Mono"},
                         {"MONOX2", "Monox2Sub", "MonoX2"},
                         {"MONOX3", "Monox3Sub", "MonoX3"},
                         {"STEREO", "StereoSub", "Stereo"},
                         {"LCR", "LcrSub", "LCR"}};
const Rows AuxFed = {{"NO", "SubNotAuxFed", "No"}, {"YES", "SubAuxFed", "Yes"}};
const QStringList AllFormats = {"Mono", "MonoX2", "MonoX3", "Stereo", "LCR"};

// The enumeration decides which rows there are and their order. Each text takes the first template
// whose value matches exactly, and a text without one becomes its own upper-case label with no
// picture.
TEST(WizardListRowsTest, EnumerationTextsAreDecoratedByTheirTemplates)
{
    const struct
    {
        const char* what;
        Rows templates;
        QStringList enums;
        Rows rows;
    } cases[] = {
        {"yes and no", NoYes, {"No", "Yes"}, NoYes},
        {"no templates: upper case", {}, {"Item1", "Item2"}, {{"ITEM1", "", "Item1"}, {"ITEM2", "", "Item2"}}},
        {"a text without a template, in the list's order",
         NoYes,
         {"No", "maybe", "Yes"},
         {{"NO", "", "No"}, {"MAYBE", "", "maybe"}, {"YES", "", "Yes"}}},
        {"letter case counts", NoYes, {"yes"}, {{"YES", "", "yes"}}},
        {"the list's order, not the templates'", NoYes, {"Yes", "No"}, {{"YES", "", "Yes"}, {"NO", "", "No"}}},
        {"the first template of a value", {{"A", "a.png", "V"}, {"B", "b.png", "V"}}, {"V"}, {{"A", "a.png", "V"}}},
        {"a template's code is not copied", {{"T", "", "V", 42}}, {"V"}, {{"T", "", "V"}}},
        {"an empty list", NoYes, {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WizardListRows::fromEnums(c.templates, c.enums), c.rows) << c.what;
}

// The format gives the first two digits (Mono 11, Stereo and MonoX2 22, MonoX3 and LCR 33) and the
// mode the third (3Way 3, 2Way 2, Fullrange and Passive 1). Stereo with 3Way is thus 22300, and
// the row with subs adds 11 for 22311. An unknown format gives 100 whatever its mode would say:
// Quad with 2Way is not 200.
TEST(WizardListRowsTest, TheSubPromptDrawsTheMainStackWithAndWithoutSubs)
{
    const struct
    {
        const char* format;
        const char* mode;
        int withoutSubs;
    } cases[] = {
        {"Stereo", "3Way", 22300}, {"MonoX3", "Fullrange", 33100}, {"Mono", "2Way", 11200},
        {"LCR", "Passive", 33100}, {"MonoX2", "3Way", 22300},      {"Quad", "2Way", 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WizardListRows::subPrompt(SubPrompt, {"No", "Yes"}, c.format, c.mode),
                  Rows({{"NO", "", "No", c.withoutSubs}, {"YES", "", "Yes", c.withoutSubs + 11}}))
            << c.format << " " << c.mode;
    }
}

TEST(WizardListRowsTest, TheSubPromptShowsOnlyListedTemplatesAndKeepsOtherPictures)
{
    // A real picture is kept and its row gets no code. "Later" has no template and is dropped
    // here, whereas fromEnums would have given it a row.
    const Rows templates = {{"NO", "NoSubs", "No"}, {"YES", "qrc:/yes.png", "Yes"}};
    EXPECT_EQ(WizardListRows::subPrompt(templates, {"Yes", "Later", "No"}, "Mono", "2Way"),
              Rows({{"YES", "qrc:/yes.png", "Yes"}, {"NO", "", "No", 11200}}));
}

// The code is the main stack's part plus the sub's own 11, 12, 13, 22 or 33. For Mono the main
// part is 11100, so a Stereo sub gives 11122. No mode is passed in, and the third digit stays 1.
TEST(WizardListRowsTest, TheSubOutputFormatAddsTheSubStackToTheMainOne)
{
    const struct
    {
        const char* format;
        QVector<int> codes;
    } cases[] = {
        {"Mono", {11111, 11112, 11113, 11122, 11133}},
        {"Stereo", {22111, 22112, 22113, 22122, 22133}},
        {"MonoX3", {33111, 33112, 33113, 33122, 33133}},
        {"", {11, 12, 13, 22, 33}},
    };
    for (const auto& c : cases) {
        Rows expected;
        // One index serves both tables because SubFormats and AllFormats name the formats in the
        // same order.
        for (int i = 0; i < SubFormats.size(); ++i)
            expected.append({SubFormats[i].text, "", SubFormats[i].value, c.codes[i]});
        EXPECT_EQ(WizardListRows::subOutputFormat(SubFormats, AllFormats, c.format), expected) << c.format;
    }
}

TEST(WizardListRowsTest, TheSubOutputFormatKeepsPicturesThatAreNoMarkers)
{
    const Rows templates = {{"MONO", "qrc:/mono.png", "Mono"}, {"LCR", "LcrSub", "LCR"}};
    // Stereo is offered but has no template here, so it gets no row. LCR has a marker and turns
    // into 11100 + 33, while the real picture of Mono stays and its code remains 0.
    EXPECT_EQ(WizardListRows::subOutputFormat(templates, {"LCR", "Stereo", "Mono"}, "Mono"),
              Rows({{"LCR", "", "LCR", 11133}, {"MONO", "qrc:/mono.png", "Mono"}}));
}

// The three mono formats share one pair of pictures and Stereo has another. LCR has no pair, so
// its marker names come through unchanged. No row gets a code.
TEST(WizardListRowsTest, TheAuxFedPromptShowsTheInputPictureOfTheFormat)
{
    const QString mono = "qrc:/images/Wizards/MonoPAInFormat.png";
    const QString monoAux = "qrc:/images/Wizards/MonoInputWithAuxSub.png";
    const QString stereo = "qrc:/images/Wizards/LRPAInFormat.png";
    const QString stereoAux = "qrc:/images/Wizards/StereoInputWithAuxSub.png";
    const struct
    {
        const char* format;
        QString notAuxFed;
        QString auxFed;
    } cases[] = {
        {"Mono", mono, monoAux},
        {"MonoX2", mono, monoAux},
        {"MonoX3", mono, monoAux},
        {"Stereo", stereo, stereoAux},
        {"LCR", "SubNotAuxFed", "SubAuxFed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WizardListRows::subsAuxFed(AuxFed, {"No", "Yes"}, c.format),
                  Rows({{"NO", c.notAuxFed, "No"}, {"YES", c.auxFed, "Yes"}}))
            << c.format;
    }
}

} // namespace
