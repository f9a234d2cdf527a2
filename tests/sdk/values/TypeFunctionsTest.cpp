/*
 * Checks the free functions that give a value type its code, its text form and its conversions
 * from double and from text. The two numeric routes treat overflow differently: fromDouble clamps
 * to the range of the target, while text parsed into a narrow integer wraps. Further tests cover
 * the small languages that fill blocks from text, and the independence of number text from the
 * global locale. Small helpers return converted values, so an expectation fits on one line.
 */
#include "values/TypeFunctions.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <vector>

using namespace Kst;

namespace {

// Up to six decimals with trailing zeros stripped.
const StringFormat defaultFormat(6, 1);

std::string hex(const ByteString& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes) {
        if (!text.empty())
            text += ' ';
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// The target starts at zero, so a parser that writes nothing for unusable text also yields zero
// here.
template <typename T>
T parsed(const std::string& text)
{
    T value{};
    fromString(value, text);
    return value;
}

template <typename T>
T fromD(double x)
{
    T value{};
    fromDouble(x, value);
    return value;
}

} // namespace

TEST(TypeFunctionsTest, TypeCodesAndScalarFlags)
{
    EXPECT_EQ(typeOf(Byte()), OxaType::Byte);
    EXPECT_EQ(typeOf(UWord()), OxaType::UWord);
    EXPECT_EQ(typeOf(Long64()), OxaType::Long64);
    EXPECT_EQ(typeOf(OxaBigBlock()), OxaType::BigBlock);
    EXPECT_EQ(typeOf(OxaBlock()), OxaType::Block);
    EXPECT_EQ(static_cast<int>(typeOf(OxaError())), 127);
    // The 64-bit integers do not count as scalar, although the percent and error types do.
    EXPECT_FALSE(isScalarType(Long64()));
    EXPECT_FALSE(isScalarType(ULong64()));
    EXPECT_FALSE(isScalarType(OxaString()));
    EXPECT_TRUE(isScalarType(OxaPercent()));
    EXPECT_TRUE(isScalarType(OxaError()));
    // Known codes lie in two ranges, 0 to 12 and 125 to 127; both sides of the gap are probed.
    EXPECT_TRUE(isKnownType(12) && isKnownType(125) && !isKnownType(13) && !isKnownType(124) && !isKnownType(128));
}

TEST(TypeFunctionsTest, RoundToNearest)
{
    // Halves go away from zero, not to the even neighbour, which would turn 2.5 into 2.
    EXPECT_EQ(roundToNearest(2.5), 3.0);
    EXPECT_EQ(roundToNearest(-2.5), -3.0);
    EXPECT_EQ(roundToNearest(0.5), 1.0);
    EXPECT_EQ(roundToNearest(-0.5), -1.0);
    EXPECT_EQ(roundToNearest(1.4999), 1.0);
    EXPECT_EQ(roundToNearest(0.4), 0.0);
    // The result is negative zero. EXPECT_EQ cannot tell it from 0.0, so the sign bit is read.
    EXPECT_TRUE(std::signbit(roundToNearest(-0.4)));
}

TEST(TypeFunctionsTest, FromDoubleRoundsAndClamps)
{
    EXPECT_EQ(fromD<UByte>(254.5), 255);
    EXPECT_EQ(fromD<Word>(-2.5), -3);
    // OxaError cuts the fraction off, whereas the integer types above round: 7.9 gives 7, not 8.
    EXPECT_EQ(fromD<OxaError>(7.9), OxaError(7));
    EXPECT_EQ(fromD<OxaError>(-0.5), OxaError(0));
    // Out of range clamps instead of converting undefined values.
    EXPECT_EQ(fromD<UByte>(-1), 0);
    EXPECT_EQ(fromD<UByte>(300), 255);
    EXPECT_EQ(fromD<Byte>(-1000), -128);
    EXPECT_EQ(fromD<UWord>(1e9), 65535);
    EXPECT_EQ(fromD<Long>(3e9), std::numeric_limits<Long>::max());
    EXPECT_EQ(fromD<Long>(-3e9), std::numeric_limits<Long>::min());
    EXPECT_EQ(fromD<ULong>(-1), 0u);
    // 1e19 lies above the signed 64-bit maximum of about 9.22e18; an unchecked cast would be
    // undefined behaviour.
    EXPECT_EQ(fromD<Long64>(1e19), std::numeric_limits<Long64>::max());
    EXPECT_EQ(fromD<Long64>(-1e19), std::numeric_limits<Long64>::min());
    EXPECT_EQ(fromD<ULong64>(1e20), std::numeric_limits<ULong64>::max());
    EXPECT_EQ(fromD<OxaError>(1e12), OxaError(4294967295u));
    // NaN fails every range comparison, so clamping alone would not catch it; the expected result
    // is 0.
    EXPECT_EQ(fromD<Long>(std::nan("")), 0);
    EXPECT_EQ(fromD<OxaError>(std::nan("")), OxaError(0));
    // A finite double too large for a float stops at FLT_MAX and does not become infinity.
    EXPECT_EQ(fromD<Float32>(1e300), FLT_MAX);
    EXPECT_EQ(fromD<Float32>(0.1), 0.1f);
    EXPECT_EQ(fromD<OxaUnits>(-4.25), OxaUnits(-4.25));
    // A string target ignores the number and keeps its content.
    OxaString text = "keep";
    fromDouble(5, text);
    EXPECT_EQ(text, "keep");
}

TEST(TypeFunctionsTest, NumbersToText)
{
    struct Case
    {
        double value;
        bool asFloat;
        std::string text;
    };
    // 1.25e-7 has only zeros in its first six decimals and strips down to "0", while -1e-9 keeps
    // its sign. The switch to scientific form depends on the type: 1e32 changes over as a float
    // but is written in full as a double, which changes over by 1e80. Exponents have at least
    // three digits, and NaN never shows a sign.
    const std::vector<Case> cases = {
        {0.5, false, "0.5"},
        {100.0, false, "100"},
        {1.25e-7, false, "0"},
        {-1e-9, false, "-0"},
        {12.5, true, "12.5"},
        {1e32, true, "1.000000e+032"},
        {1e32, false, "100000000000000005366162204393472"},
        {1e80, false, "1.000000e+080"},
        {std::nan(""), false, "nan"},
        {-std::nan(""), true, "nan"},
        {-INFINITY, false, "-inf"},
        {INFINITY, true, "inf"},
    };
    for (const Case& c : cases) {
        const std::string text =
            c.asFloat ? toString(static_cast<float>(c.value), defaultFormat) : toString(c.value, defaultFormat);
        EXPECT_EQ(text, c.text) << c.value;
    }
    EXPECT_EQ(toString(1.5, StringFormat(3, 2)), "1.500e+000");
    // Flag 1 has no effect in scientific form; the zeros stay.
    EXPECT_EQ(toString(1.5, StringFormat(3, 3)), "1.500e+000");
    EXPECT_EQ(toString(1.5, StringFormat(3, 0)), "1.500");
    EXPECT_EQ(toString(1.25e-300, StringFormat(2, 2)), "1.25e-300");
    // Units and percent ignore the format passed in: two fixed decimals would give "0.50", and the
    // scientific flag would give an exponent.
    EXPECT_EQ(toString(OxaUnits(0.5), StringFormat(2, 0)), "0.5");
    EXPECT_EQ(toString(OxaPercent(50), StringFormat(2, 2)), "50");
    EXPECT_EQ(toString(Byte(-5), defaultFormat), "-5");
    EXPECT_EQ(toString(UByte(200), defaultFormat), "200");
    EXPECT_EQ(toString(ULong(4294967295u), defaultFormat), "4294967295");
    // The smallest 64-bit value has no positive counterpart, so negating it before printing would
    // overflow.
    EXPECT_EQ(toString(Long64(-9223372036854775807LL - 1), defaultFormat), "-9223372036854775808");
    EXPECT_EQ(toString(OxaError(4294967295u), defaultFormat), "4294967295");
    EXPECT_EQ(toString(OxaString("a b"), defaultFormat), "a b");
    EXPECT_EQ(toString(OxaBlock(ByteString{1, 2, 255}), defaultFormat), "1 2 255");
    EXPECT_EQ(toString(OxaBigBlock(), defaultFormat), "");
}

TEST(TypeFunctionsTest, NumberTextIgnoresProcessLocale)
{
    // With this facet a locale-aware stream would write 2.5 as "2,5" and 1234567 as "1.234.567".
    struct Comma : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The locale takes ownership of the facet, so there is no matching delete. The global locale
    // is process-wide state and must be put back for the other tests.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    const std::string text = toString(2.5, defaultFormat) + " " + toString(1234567, defaultFormat);
    const double number = parsed<double>("2.5");
    // Parsing a format also reads a number, its precision, so it has to run while the comma locale
    // is active.
    const StringFormat format = [] {
        StringFormat f(6, 0);
        f.parse(".12f");
        return f;
    }();
    // Restoring comes before the expectations, so even a failure is reported under the usual
    // locale.
    std::locale::global(previous);
    EXPECT_EQ(text, "2.5 1234567");
    EXPECT_EQ(number, 2.5);
    EXPECT_EQ(format.toString(), ".12f");
}

TEST(TypeFunctionsTest, TextToNumbers)
{
    // Narrow integers keep the low bits: 300 - 256 = 44, 200 - 256 = -56 and 70000 - 65536 = 4464.
    EXPECT_EQ(parsed<UByte>("300"), 44);
    EXPECT_EQ(parsed<UByte>("-1"), 255);
    EXPECT_EQ(parsed<Byte>("200"), -56);
    EXPECT_EQ(parsed<UWord>("70000"), 4464);
    // Leading blanks are skipped and reading stops at the first character that does not fit, so
    // "0x10" yields 0 and "1e3" yields 1.
    EXPECT_EQ(parsed<Long>(" 42abc"), 42);
    EXPECT_EQ(parsed<Long>("0x10"), 0);
    EXPECT_EQ(parsed<Long>("1e3"), 1);
    EXPECT_EQ(parsed<Long>("abc"), 0);
    // At 32 bits and above, text beyond the range clamps to the nearest limit.
    EXPECT_EQ(parsed<Long>("99999999999"), std::numeric_limits<Long>::max());
    EXPECT_EQ(parsed<Long>("-99999999999"), std::numeric_limits<Long>::min());
    // A minus sign wraps for unsigned types, so "-1" gives the maximum, the same result as a
    // number that is too large.
    EXPECT_EQ(parsed<ULong>("-1"), 4294967295u);
    EXPECT_EQ(parsed<ULong>("99999999999"), 4294967295u);
    EXPECT_EQ(parsed<Float64>("abc"), 0.0);
    EXPECT_EQ(parsed<Float64>(" 2.5e1xyz"), 25.0);
    EXPECT_EQ(parsed<Float32>("0.5"), 0.5f);
    EXPECT_EQ(parsed<Long64>("-9223372036854775809"), std::numeric_limits<Long64>::min());
    EXPECT_EQ(parsed<ULong64>("-1"), std::numeric_limits<ULong64>::max());
    EXPECT_EQ(parsed<OxaError>("-1"), OxaError(4294967295u));
    EXPECT_EQ(parsed<OxaPercent>("12.5%"), OxaPercent(12.5));
    EXPECT_EQ(parsed<OxaUnits>("x"), OxaUnits(0));
    EXPECT_EQ(parsed<OxaString>(" a "), " a ");
}

TEST(TypeFunctionsTest, BlockParser)
{
    struct Case
    {
        std::string text;
        std::string bytes;
    };
    // A plain number fills one byte; a type name in parentheses widens the next value, and [n]
    // writes that value n times in total. An unusable name such as "( Word)" falls back to one
    // byte. The two kinds of error differ: an unexpected word ends parsing and keeps the bytes so
    // far, but a malformed repeat count discards everything.
    const std::vector<Case> cases = {
        {"1 2 255", "01 02 FF"},
        {"(Word) 1000 [2]", "03 E8 03 E8"},
        {"(Float32) 1", "3F 80 00 00"},
        {"(Float64) -2", "C0 00 00 00 00 00 00 00"},
        {"(Long64) 1", "00 00 00 00 00 00 00 01"},
        {"(ULong64) 18446744073709551615", "FF FF FF FF FF FF FF FF"},
        {"(Long) -2 (ULong) 258", "FF FF FF FE 00 00 01 02"},
        {"(UByte) 300 (Byte) -1", "2C FF"},
        {"(String) 7", "07"},
        {"( Word) 7", "07"},
        {"7 [ 2 ]", "07 07"},
        {"7 [0] 8", "08"},
        {"1 2 x 3", "01 02"},
        {"7[x] 8", ""},
        {"7 [2 8", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The two old bytes must disappear even when the text yields nothing.
        OxaBlock block(ByteString{9, 9});
        fromString(block, c.text);
        EXPECT_EQ(hex(block), c.bytes) << c.text;
    }
}

// A repeat count from outside must not allocate past what a block can hold.
TEST(TypeFunctionsTest, BlockParserStopsAtTheBlockLimit)
{
    // The count is far beyond the limit of 65535 bytes, so the block stays empty and is not filled
    // part way.
    OxaBlock huge;
    fromString(huge, "1 [4000000000]");
    EXPECT_EQ(huge.size(), 0u);

    // 32767 words take 65534 bytes, and the 9 fills the last one. It takes a single byte because
    // the type name applies to one value only.
    OxaBlock full;
    fromString(full, "(Word) 1 [32767] 9");
    EXPECT_EQ(full.size(), 65535u);

    // The second 9 no longer fits and is left out, without clearing what is already there.
    OxaBlock over;
    fromString(over, "(Word) 1 [32767] 9 9");
    EXPECT_EQ(over.size(), 65535u);
}

TEST(TypeFunctionsTest, BigBlockParser)
{
    struct Case
    {
        std::string text;
        std::string bytes;
    };
    // This parser is stricter than the one for blocks. The bracket must touch the number, so "5
    // [3]" stops after one byte, and a blank inside the bracket discards the result. Type names
    // are not understood. Numbers wrap to one byte: -1 gives FF and 256 gives 00.
    const std::vector<Case> cases = {
        {"5[3]", "05 05 05"}, {"5 [3]", "05"}, {"1 -1 256", "01 FF 00"},
        {"(Word) 1", ""},     {"5[3 ]", ""},   {"5[2]6", "05 05 06"},
    };
    for (const Case& c : cases) {
        OxaBigBlock block(reinterpret_cast<const unsigned char*>("zz"), 2);
        fromString(block, c.text);
        EXPECT_EQ(hex(block), c.bytes) << c.text;
    }
}

TEST(TypeFunctionsTest, Decibels)
{
    // The factor is 20 per decade, as for amplitudes: 10^(20/20) = 10 and 20 * log10(0.1) = -20.
    // The tolerance allows for rounding in the power and logarithm.
    EXPECT_NEAR(dbToLinear(20), 10.0, 1e-12);
    EXPECT_NEAR(linearToDb(0.1), -20.0, 1e-12);
}
