/*
 * Parses the short text form of a number format, writes it back, and checks the hook for extra
 * characters. Flag 1 strips trailing zeros and flag 2 selects scientific notation.
 */
#include "values/StringFormat.h"

#include <gtest/gtest.h>

#include <istream>
#include <string>
#include <vector>

using namespace Kst;

TEST(StringFormatTest, TextFormReadBack)
{
    struct Case
    {
        std::string text;
        int precision;
        bool scientific;
        bool strip;
    };
    const std::vector<Case> cases = {
        {".3eZ", 3, true, true}, {".2Z", 2, false, true},     {".4f", 4, false, false},
        {"e", 9, true, false},   {" .5 f Z", 5, false, true}, {"", 9, false, false},
    };
    // The format starts with precision 9 and both flags set. The empty text thus shows that
    // parsing clears the flags but keeps a precision that is not given.
    for (const Case& c : cases) {
        StringFormat format(9, 3);
        format.parse(c.text);
        EXPECT_EQ(format.getPrecision(), c.precision) << c.text;
        EXPECT_EQ(format.isScientific(), c.scientific) << c.text;
        EXPECT_EQ(format.isStripZeros(), c.strip) << c.text;
    }
}

TEST(StringFormatTest, WritesItsTextForm)
{
    EXPECT_EQ(StringFormat(6, 1).toString(), ".6fZ");
    EXPECT_EQ(StringFormat(3, 2).toString(), ".3e");
    StringFormat format(2, 0);
    format.setScientific(true);
    format.setStripZeros(true);
    EXPECT_EQ(format.toString(), ".2eZ");
    EXPECT_EQ(format.getFlags(), 3);
}

TEST(StringFormatTest, ReadClearsDerivedBitsAndRepeatsLastCharacter)
{
    // Records the characters handed to the readExtra hook. The start flags 0x30001 include high
    // bits that parsing must clear.
    struct Counting : StringFormat
    {
        Counting()
            : StringFormat(6, 0x30001)
        {
        }
        void readExtra(char c, std::istream& in) override
        {
            seen += c;
            // The base call is needed for Z to set the strip flag again after the clearing.
            StringFormat::readExtra(c, in);
        }
        std::string seen;
    };
    Counting format;
    format.parse(".2fZU");
    EXPECT_EQ(format.getFlags(), 1);
    // The final U arrives twice, so an override must tolerate a repeated last character.
    EXPECT_EQ(format.seen, "ZUU");
}
