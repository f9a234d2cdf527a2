/*
 * Checks the short text form of a number format: a dot and the precision, f or e for the notation,
 * the letters Z, U and D for stripped zeros, shown units and the law's own format, then a prefix
 * mode in brackets. Text is parsed into a format, whose state is read back through getters, the
 * packed flags or toString.
 */
#include "laws/ControlLawStringFormat.h"
#include "laws/UnitPrefix.h"

#include <gtest/gtest.h>

namespace Kst {
namespace {

// Starts with no flags set, so a flag found in the result must come from the text.
ControlLawStringFormat read(const char* text)
{
    ControlLawStringFormat format(6, 0);
    format.parse(text);
    return format;
}

TEST(ControlLawStringFormatTest, ReadsAndWritesItsTextForm)
{
    const ControlLawStringFormat format = read(".2fZU[K]");
    EXPECT_EQ(format.getPrecision(), 2);
    EXPECT_FALSE(format.isScientific());
    EXPECT_TRUE(format.isStripZeros());
    EXPECT_TRUE(format.showUnits());
    EXPECT_FALSE(format.useLawFormat());
    EXPECT_EQ(format.getPrefixMode(), Kilo);
    EXPECT_EQ(format.toString(), ".2fZU[K]");
}

TEST(ControlLawStringFormatTest, ScientificKeepsThePrefixMode)
{
    const ControlLawStringFormat format = read(".3e");
    EXPECT_EQ(format.getPrecision(), 3);
    EXPECT_TRUE(format.isScientific());
    EXPECT_FALSE(format.isStripZeros());
    EXPECT_FALSE(format.showUnits());
    EXPECT_FALSE(format.useLawFormat());
    EXPECT_EQ(format.getPrefixMode(), Automatic);
    // The input had no bracket group, but the automatic mode is written out, so the text form does
    // not come back unchanged.
    EXPECT_EQ(format.toString(), ".3e[A]");
}

TEST(ControlLawStringFormatTest, BracketGroups)
{
    struct Case
    {
        const char* text;
        int mode;
    };
    // In "[mK]" the K wins over the m before it, an empty group or unknown letter gives Automatic,
    // and a missing closing bracket does no harm.
    const Case cases[] = {
        {".1f[mK]", Kilo}, {".1f[]", Automatic},  {".1f[u]", Micro}, {".1f[M]", Mega},
        {".1f[N]", None},  {".1f[x]", Automatic}, {".1f[m", Milli},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.text).getPrefixMode(), c.mode) << c.text;
}

TEST(ControlLawStringFormatTest, ReadClearsEveryFlag)
{
    // 0x30001 combines stripped zeros (0x1), the law's format (0x10000) and shown units (0x20000).
    ControlLawStringFormat format(6, 0x30001);
    format.parse(".4f");
    EXPECT_EQ(format.getFlags(), 0);
    format.parse(".6fZUD");
    EXPECT_EQ(format.getFlags(), 0x30001);
    EXPECT_EQ(format.toString(), ".6fZUD[A]");
}

TEST(ControlLawStringFormatTest, LawDefaultAndUnknownModeTexts)
{
    ControlLawStringFormat format(6, 0x20001);
    EXPECT_EQ(format.toString(), ".6fZU[A]");
    // Mode 6 has no letter, so the whole bracket group is left out.
    format.setPrefixMode(6);
    EXPECT_EQ(format.toString(), ".6fZU");
}

TEST(ControlLawStringFormatTest, PrecisionFromTextIsClamped)
{
    EXPECT_EQ(read(".99999f").getPrecision(), ControlLawStringFormat::MaxPrecision);
    // Fourteen nines do not fit in 32 bits, so the limit has to hold for numbers that would
    // overflow an int too.
    EXPECT_EQ(read(".99999999999999f").getPrecision(), ControlLawStringFormat::MaxPrecision);
    EXPECT_EQ(read(".-3f").getPrecision(), 0);
    EXPECT_EQ(read(".30f").getPrecision(), 30);
}

TEST(ControlLawStringFormatTest, SettersChangeOnlyTheirBit)
{
    ControlLawStringFormat format(3, 0);
    format.setShowUnits(true);
    format.setUseLawFormat(true);
    EXPECT_EQ(format.getFlags(), 0x30000);
    format.setShowUnits(false);
    EXPECT_EQ(format.getFlags(), 0x10000);
    EXPECT_TRUE(format.useLawFormat());
}

} // namespace
} // namespace Kst
