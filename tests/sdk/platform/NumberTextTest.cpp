/*
 * Pins the exact text printed for doubles in fixed and scientific form, and how an integer is read
 * from the start of a text. The helpers build their string from the returned length, so a wrong
 * length shows up too.
 */
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Kst;

namespace {

std::string fixed(double v, int p)
{
    char buffer[NumberText::BufferSize];
    return std::string(buffer, NumberText::printFixed(buffer, v, p));
}

std::string scientific(double v, int p)
{
    char buffer[NumberText::BufferSize];
    return std::string(buffer, NumberText::printScientific(buffer, v, p));
}

} // namespace

TEST(NumberTextTest, PrintsLikePrintfWithThreeExponentDigits)
{
    EXPECT_EQ(fixed(2.5, 6), "2.500000");
    EXPECT_EQ(fixed(2.5, -1), "2.500000");
    EXPECT_EQ(fixed(0.125, 2), "0.12"); // round half to even on the exact value, as printf does
    EXPECT_EQ(fixed(-0.0, 1), "-0.0");
    EXPECT_EQ(scientific(1e32, 6), "1.000000e+032");
    EXPECT_EQ(scientific(1.5e-7, 1), "1.5e-007");
    EXPECT_EQ(scientific(1e300, 0), "1e+300");
    EXPECT_EQ(scientific(0.0, 2), "0.00e+000");
    // NaN loses its sign, while infinity and negative zero keep theirs.
    EXPECT_EQ(scientific(-std::nan(""), 2), "nan");
    EXPECT_EQ(fixed(-INFINITY, 2), "-inf");
    // One digit, the point and 1000 decimals make 1002 characters, which the buffer must hold.
    EXPECT_EQ(fixed(1.0, 1000).size(), 1002u);
}

TEST(NumberTextTest, CIntegerSaturatesAt32Bits)
{
    EXPECT_EQ(NumberText::parseCInteger(" \t-12x"), -12);
    EXPECT_EQ(NumberText::parseCInteger("+7"), 7);
    // A space after the sign leaves no number to read, so the result is 0.
    EXPECT_EQ(NumberText::parseCInteger("- 7"), 0);
    EXPECT_EQ(NumberText::parseCInteger("2147483648"), 2147483647);
    EXPECT_EQ(NumberText::parseCInteger("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(NumberText::parseCInteger("-99999999999999999999999"), -2147483647 - 1);
    EXPECT_EQ(NumberText::parseCInteger(""), 0);
}
