/*
 * Checks the tables that tie unit words to size prefixes. Every built-in family is compared with
 * the text it shows for each prefix, and further tests look words up in the other direction. The
 * remaining cases build or copy formatters to pin how alias lists are split, extended and kept
 * apart.
 */
#include "laws/UnitsFormatter.h"
#include "laws/UnitFamilies.h"
#include "laws/UnitPrefix.h"

#include <gtest/gtest.h>

namespace Kst {
namespace {

// The family is stored as a function and called inside the test. An empty text means that the
// family has no unit for that prefix.
struct FamilyCase
{
    const char* name;
    const UnitsFormatter& (*family)();
    const char* unitTexts[5]; // Mega, Kilo, None, Milli, Micro
};

const FamilyCase Families[] = {
    {"none", noneUnits, {"", "", "", "", ""}},
    {"Hz", hzUnits, {"MHz", "kHz", "Hz", "", ""}},
    {"dB", dbUnits, {"", "", "dB", "", ""}},
    {"dBu", dbuUnits, {"", "", "dBu", "", ""}},
    {"time", timeUnits, {"", "", "s", "ms", "us"}},
    {"ratio", ratioUnits, {"", "", ":1", "", ""}},
    {"percent", percentUnits, {"", "", "%", "", ""}},
    {"metre", metreUnits, {"", "", "m", "", ""}},
    {"feet", feetUnits, {"", "", "ft", "", ""}},
    {"octave", octaveUnits, {"", "", "Oct", "", ""}},
    {"dB/Oct", dbPerOctUnits, {"", "", "dB/Oct", "", ""}},
    {"degrees", degreesUnits, {"", "", "Degrees", "", ""}},
    {"dB/s", dbPerSecUnits, {"", "", "dB/s", "", ""}},
    {"dBFS", dbfsUnits, {"", "", "dBFS", "", ""}},
};

TEST(UnitsFormatterTest, FamiliesShowTheFirstAliasOfEachPrefix)
{
    for (const FamilyCase& c : Families) {
        SCOPED_TRACE(c.name);
        const UnitsFormatter& units = c.family();
        // Relies on the prefix constants running from Mega to Micro in the column order of
        // unitTexts, since the same index serves both.
        for (int index = Mega; index <= Micro; ++index) {
            EXPECT_EQ(units.getUnitText(index), c.unitTexts[index]) << index;
            EXPECT_EQ(units.hasPrefix(index), c.unitTexts[index][0] != '\0') << index;
        }
        EXPECT_FALSE(units.hasPrefix(Automatic));
        EXPECT_EQ(units.getUnitText(Automatic), "");
    }
}

TEST(UnitsFormatterTest, AliasesMapToTheirPrefix)
{
    struct Case
    {
        const UnitsFormatter& (*family)();
        const char* word;
        int index;
        bool isUnit;
    };
    // Words match exactly, including case and leading spaces: KHz is listed but KHZ is not, and
    // octave needs its space. The family decides the meaning, so m is Mega for Hz and Milli for
    // time. An unknown word also gives None, and only isUnit tells it from a real unit without a
    // prefix.
    const Case cases[] = {
        {hzUnits, "kHz", Kilo, true},           {hzUnits, "k", Kilo, true},
        {hzUnits, "KHz", Kilo, true},           {hzUnits, "m", Mega, true},
        {hzUnits, "hertz", None, true},         {hzUnits, "KHZ", None, false},
        {timeUnits, "m", Milli, true},          {timeUnits, "u", Micro, true},
        {timeUnits, "secs", None, true},        {octaveUnits, " octave", None, true},
        {octaveUnits, "octave", None, false},   {octaveUnits, " Ocatave", None, true},
        {degreesUnits, " degrees", None, true}, {noneUnits, "Hz", None, false},
        {noneUnits, "", None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(c.family().getPrefixIndex(c.word), c.index);
        EXPECT_EQ(c.family().isUnit(c.word), c.isUnit);
    }
}

TEST(UnitsFormatterTest, EmptyWordsAreSkippedAndSpacesKept)
{
    // The first list belongs to None. Commas separate the words, and the empty ones are dropped
    // before the shown text is chosen, so it is Hz and not an empty string.
    const UnitsFormatter units(",,Hz,,hz,", "", "", "", "");
    EXPECT_TRUE(units.isUnit("Hz"));
    EXPECT_TRUE(units.isUnit("hz"));
    EXPECT_FALSE(units.isUnit(""));
    EXPECT_EQ(units.getUnitText(None), "Hz");

    const UnitsFormatter spaced(" deg, degrees");
    EXPECT_EQ(spaced.getUnitText(None), " deg");
    EXPECT_TRUE(spaced.isUnit(" degrees"));
    EXPECT_FALSE(spaced.isUnit("deg"));
}

TEST(UnitsFormatterTest, LaterListDecidesAWordsPrefix)
{
    UnitsFormatter units("x,y", "", "", "", "");
    // The word y moves to Kilo and becomes its shown text, while None keeps x, its own first word.
    units.addAliases("y,z", Kilo);
    EXPECT_EQ(units.getPrefixIndex("y"), Kilo);
    EXPECT_EQ(units.getUnitText(Kilo), "y");
    EXPECT_EQ(units.getUnitText(None), "x");
}

TEST(UnitsFormatterTest, CopiesAreIndependent)
{
    // The family function returns a shared formatter, so words added to a copy must not show up
    // there. The copy still starts with all of its texts.
    UnitsFormatter copy(hzUnits());
    copy.addAliases("cps", None);
    EXPECT_TRUE(copy.isUnit("cps"));
    EXPECT_FALSE(hzUnits().isUnit("cps"));
    EXPECT_EQ(copy.getUnitText(Mega), "MHz");
}

TEST(UnitsFormatterTest, IndexesOutsideTheTableHaveNoUnit)
{
    // Indexes below and above the table must give a plain "no unit" answer instead of reading
    // outside it.
    EXPECT_FALSE(hzUnits().hasPrefix(-1));
    EXPECT_FALSE(hzUnits().hasPrefix(6));
    EXPECT_EQ(hzUnits().getUnitText(99), "");
}

} // namespace
} // namespace Kst
