// The loudspeaker and amplifier choices grouped by brand: the rows, the rows
// that show a choice, and the choice a pair of rows stands for.

#include "wizardscreens/WizardBrandTable.h"
#include "appsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Ways plays no part in the rows. Comparing whole texts therefore shows that the table returns the
// offered text and does not rebuild it from the three names.
QString cabinet(const QString& brand, const QString& series, const QString& model)
{
    return QStringLiteral("<Cabinet Brand='%1' Series='%2' Model='%3' Ways='2'/>").arg(brand, series, model);
}

class WizardBrandTableTest : public ::testing::Test
{
protected:
    void SetUp() override { table.build({a1, b2, a3, custom}); }

    const QString a1 = cabinet("A", "S1", "M1");
    const QString b2 = cabinet("B", "S2", "M2");
    const QString a3 = cabinet("A", "S1", "M3");
    // The element name differs from the cabinets', yet the entry is still taken as the custom one.
    const QString custom = QStringLiteral("<AmplifierInfo Brand='Custom' Series='Custom' Model='Custom'/>");
    WizardBrandTable table;
};

TEST_F(WizardBrandTableTest, BrandsInOrderOfFirstAppearanceAndTheCustomOneNotListed)
{
    EXPECT_EQ(table.brandRows(), QStringList({"A", "B", "Not listed??"}));
    EXPECT_EQ(table.modelRows("A"), QStringList({"S1 M1", "S1 M3", "Not listed??"}));
    EXPECT_EQ(table.modelRows("B"), QStringList({"S2 M2", "Not listed??"}));
    // Asked for by its own name, the custom brand lists its entry like an ordinary model, with the
    // closing row after it.
    EXPECT_EQ(table.modelRows("Custom"), QStringList({"Custom Custom", "Not listed??"}));
    EXPECT_EQ(table.modelRows("a"), QStringList());
}

TEST_F(WizardBrandTableTest, TheRowsThatShowAChoice)
{
    const struct
    {
        QString choice;
        int brand;
        int seriesModel;
    } cases[] = {
        {a3, 0, 1},
        {b2, 1, 0},
        // "Custom" has a brand row, but shows as nothing chosen.
        {custom, -1, -1},
        {cabinet("B", "S2", "M9"), 1, -1},
        {cabinet("C", "S1", "M1"), -1, -1},
        {"not xml", -1, -1},
        {"", -1, -1},
    };
    for (const auto& c : cases) {
        // A choice may match in part: a known brand with an unknown model keeps the brand row,
        // while an unknown brand clears both rows.
        const WizardBrandTable::Selection selection = table.selectionOf(c.choice);
        EXPECT_EQ(selection.brandIndex, c.brand) << c.choice.toStdString();
        EXPECT_EQ(selection.seriesModelIndex, c.seriesModel) << c.choice.toStdString();
    }
}

TEST_F(WizardBrandTableTest, TheChoiceAPairOfRowsStandsFor)
{
    // The two answers are listed apart because they can differ: (0, -1) is accepted but has no
    // text, while (0, 3) is refused and also has none. With brand -1 the second row is not looked
    // at, so (-1, 7) still gives the custom entry.
    const struct
    {
        int brand;
        int seriesModel;
        bool isChoice;
        QString text;
    } cases[] = {
        {0, 0, true, a1},
        {0, 1, true, a3},
        {1, 0, true, b2},
        // The brand's "Not listed??" row and no brand at all.
        {0, 2, true, custom},
        {1, 1, true, custom},
        {-1, -1, true, custom},
        {-1, 7, true, custom},
        // A brand row without a series-model row names no entry.
        {0, -1, true, ""},
        {0, 3, false, ""},
        {0, -2, false, ""},
        {3, 0, false, ""},
        {-2, 0, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(table.isChoice(c.brand, c.seriesModel), c.isChoice) << c.brand << "," << c.seriesModel;
        EXPECT_EQ(table.choiceText(c.brand, c.seriesModel), c.text) << c.brand << "," << c.seriesModel;
    }
}

TEST_F(WizardBrandTableTest, ALaterTextWithTheSameNamesIsTheOneChosen)
{
    const QString again = QStringLiteral("<Cabinet Brand='A' Series='S1' Model='M1' Version='2'/>");
    table.build({a1, again});
    // Both entries keep a row, but the text is found by brand, series and model. Rows 0 and 1
    // share these names, so both give the later text.
    EXPECT_EQ(table.modelRows("A"), QStringList({"S1 M1", "S1 M1", "Not listed??"}));
    EXPECT_EQ(table.choiceText(0, 0), again);
    EXPECT_EQ(table.choiceText(0, 1), again);
}

TEST_F(WizardBrandTableTest, AnEmptyListEmptiesTheTable)
{
    // Building replaces what SetUp had put in. The custom entry goes with the rest, so even the
    // pair for no brand has no text left.
    table.build({});
    EXPECT_TRUE(table.brandRows().isEmpty());
    EXPECT_TRUE(table.choiceText(-1, -1).isEmpty());
}

} // namespace
