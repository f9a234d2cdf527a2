/*
 * Checks the arithmetic of ControlLaw directly, with laws built in the test and no registry. Three
 * number spaces meet here: the stored value, its display value, which is stored * scale + offset,
 * and a position that runs from 0 to 1 over a range. The tests cover the conversions between them
 * together with limiting, out values and overflow. Most calls pass their own minimum and maximum,
 * which may differ from the range the law was built with.
 */
#include "laws/ControlLaw.h"
#include "laws/UnitFamilies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Kst {
namespace {

// A law with no unit and no out values, so results show the bare arithmetic.
template <typename T>
ControlLaw<T> plain(T min, T max)
{
    return ControlLaw<T>(noneUnits(), min, max, OutValue<T>(), OutValue<T>());
}

// Has an out value only at the bottom: -1000, shown as -inf, stands for anything at or below the
// minimum. There is none at the top.
ControlLaw<float> gainWithBottom()
{
    return ControlLaw<float>(dbUnits(), -80.0f, 20.0f, OutValue<float>(-1000.0f, "-inf"), OutValue<float>());
}

TEST(ControlLawNumericTest, LimitMovesIntoTheRange)
{
    const ControlLaw<float> law = plain(0.0f, 10.0f);
    struct Case
    {
        float in;
        float out;
        bool changed;
    };
    const Case cases[] = {{12.5f, 10.0f, true}, {0.0f, 0.0f, false}, {5.0f, 5.0f, false}, {-3.0f, 0.0f, true}};
    for (const Case& c : cases) {
        float value = c.in;
        // The return value tells whether the value was changed. A value lying exactly on an end
        // counts as inside and gives false.
        EXPECT_EQ(law.limit(0.0f, 10.0f, false, false, value), c.changed) << c.in;
        EXPECT_EQ(value, c.out) << c.in;
    }
}

// The two flags ask for the out value at the lower and the upper end. With the lower one set,
// reaching -80 exactly is already enough to become -1000; without it -80 stays and -95 is pulled
// up to -80.
TEST(ControlLawNumericTest, LimitUsesOutValuesWhenAsked)
{
    const ControlLaw<float> law = gainWithBottom();
    float value = -80.0f;
    EXPECT_TRUE(law.limit(-80.0f, 20.0f, true, false, value));
    EXPECT_EQ(value, -1000.0f);
    value = -95.0f;
    EXPECT_TRUE(law.limit(-80.0f, 20.0f, true, false, value));
    EXPECT_EQ(value, -1000.0f);

    value = -80.0f;
    EXPECT_FALSE(law.limit(-80.0f, 20.0f, false, false, value));
    EXPECT_EQ(value, -80.0f);
    value = -95.0f;
    EXPECT_TRUE(law.limit(-80.0f, 20.0f, false, false, value));
    EXPECT_EQ(value, -80.0f);
}

// With minimum and maximum equal, a value of 5 is at both ends at once. Without flags it stays,
// and with both flags the upper side decides and gives 99.
TEST(ControlLawNumericTest, LimitWithEqualEndsGivesTheMaximumSide)
{
    const ControlLaw<int> law(noneUnits(), 0, 10, OutValue<int>(), OutValue<int>(99, "max"));
    int value = 5;
    EXPECT_FALSE(law.limit(5, 5, false, false, value));
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(law.limit(5, 5, true, true, value));
    EXPECT_EQ(value, 99);
}

// NaN fails every comparison and so cannot be moved into the range. It is reported as true but
// left as it is, so a caller cannot take true to mean the value is now in range.
TEST(ControlLawNumericTest, LimitReportsNan)
{
    const ControlLaw<float> law = plain(0.0f, 10.0f);
    float value = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(law.limit(0.0f, 10.0f, false, false, value));
    EXPECT_TRUE(std::isnan(value));
}

TEST(ControlLawNumericTest, UnsignedTypesCompareUnsigned)
{
    const ControlLaw<unsigned int> law = plain(0u, 4294967295u);
    // Read as a signed int this would be -294967296, below the minimum of 10, and would be limited
    // wrongly.
    unsigned int value = 4000000000u;
    EXPECT_FALSE(law.limit(10u, 4294967295u, false, false, value));
    EXPECT_EQ(value, 4000000000u);
    const ControlLaw<OxaError> errors = plain(OxaError(0), OxaError(4294967295u));
    OxaError code(3000000000u);
    EXPECT_TRUE(errors.limit(OxaError(0), OxaError(5), false, false, code));
    EXPECT_EQ(code.getValue(), 5u);
}

// 64 bit integers, strings and blocks have no range handling: limit leaves them even when they lie
// outside, as 5 does for 0 to 1. Their position is 0, and fromPosition returns its last argument,
// the current value.
TEST(ControlLawNumericTest, UnorderedTypesAreLeftAlone)
{
    long long big = 5;
    EXPECT_FALSE(plain<long long>(0, 1).limit(0, 1, false, false, big));
    EXPECT_EQ(big, 5);
    unsigned long long ubig = 7;
    EXPECT_FALSE(plain<unsigned long long>(0, 1).limit(0, 1, false, false, ubig));
    OxaString text("zz");
    EXPECT_FALSE(plain(OxaString("a"), OxaString("b")).limit("a", "b", false, false, text));
    EXPECT_EQ(text, "zz");
    OxaBlock block("1 2");
    EXPECT_FALSE(plain(OxaBlock(), OxaBlock()).limit(OxaBlock(), OxaBlock(), false, false, block));
    EXPECT_EQ(block.size(), 3u);

    EXPECT_EQ(plain<long long>(0, 100).toPosition(50, 0, 100), 0.0);
    EXPECT_EQ(plain<long long>(0, 100).fromPosition(0.5, 0, 100, 42), 42);
    EXPECT_EQ(plain(OxaString(), OxaString()).fromPosition(0.5, "", "", "keep"), "keep");
}

// Integers round halves away from zero, so 2.5 gives 3, and are clamped to the law's range, so
// -2.5 gives 0. OxaError cuts the fraction off instead, 7.9 to 7, and doubles pass unrounded.
// Strings give an empty text.
TEST(ControlLawNumericTest, FromDisplayRoundsAndClamps)
{
    const ControlLaw<int> law = plain(0, 100);
    EXPECT_EQ(law.fromDisplay(2.5), 3);
    EXPECT_EQ(law.fromDisplay(-2.5), 0);
    EXPECT_EQ(law.fromDisplay(99.5), 100);
    EXPECT_EQ(law.fromDisplay(1000.0), 100);

    const ControlLaw<OxaError> errors = plain(OxaError(0), OxaError(100));
    EXPECT_EQ(errors.fromDisplay(7.9).getValue(), 7u);
    EXPECT_EQ(plain(-10.0, 10.0).fromDisplay(1.25), 1.25);
    EXPECT_EQ(plain(OxaString("a"), OxaString("a")).fromDisplay(0.0), "");
}

// The display limits are those from construction, with scale 1, and do not follow a later
// setScaleOffset. So 500 is inside 0 to 10000 and becomes 500 / 0.01127 = 44365.6, above the
// stored maximum, while 20000 is beyond the limit and gives that maximum.
TEST(ControlLawNumericTest, FromDisplayKeepsConstructionLimits)
{
    ControlLaw<float> law = plain(0.0f, 10000.0f);
    law.setScaleOffset(0.01127, 0.0);
    EXPECT_NEAR(law.fromDisplay(500.0), 44365.6f, 0.1f);
    EXPECT_EQ(law.fromDisplay(20000.0), 10000.0f);
}

// The display value 50 lies within the limits, so the clamp does not act and the division by the
// scale overflows: 50 / 1e-12 = 5e13. Converting that to int directly would be undefined, so the
// result stops at the end of the type. A zero scale counts as infinity, and NaN gives 0.
TEST(ControlLawNumericTest, IntegerResultsSaturate)
{
    ControlLaw<int> law = plain(0, 100);
    law.setScaleOffset(1e-12, 0.0);
    EXPECT_EQ(law.fromDisplay(50.0), std::numeric_limits<int>::max());
    law.setScaleOffset(-1e-12, 0.0);
    EXPECT_EQ(law.fromDisplay(50.0), std::numeric_limits<int>::min());
    law.setScaleOffset(0.0, 0.0);
    EXPECT_EQ(law.fromDisplay(50.0), std::numeric_limits<int>::max());
    EXPECT_EQ(law.fromDisplay(std::nan("")), 0);

    ControlLaw<unsigned char> bytes = plain<unsigned char>(0, 255);
    bytes.setScaleOffset(0.001, 0.0);
    EXPECT_EQ(bytes.fromDisplay(200.0), 255);
    ControlLaw<long long> wide = plain<long long>(0, 100);
    wide.setScaleOffset(1e-300, 0.0);
    EXPECT_EQ(wide.fromDisplay(50.0), std::numeric_limits<long long>::max());
}

TEST(ControlLawNumericTest, Positions)
{
    const ControlLaw<float> law = plain(0.0f, 100.0f);
    EXPECT_DOUBLE_EQ(law.toPosition(25.0f, 0.0f, 100.0f), 0.25);
    EXPECT_EQ(law.toPosition(25.0f, 50.0f, 50.0f), 0.0);
    // The range passed in is first cut to the law's own 0 to 100, so 25 is still at 0.25.
    EXPECT_DOUBLE_EQ(law.toPosition(25.0f, -10.0f, 200.0f), 0.25);
    // toPosition does not clamp, so 150 gives 1.5, but fromPosition below does. A range with equal
    // ends gives 0 and no division by zero.
    EXPECT_DOUBLE_EQ(law.toPosition(150.0f, 0.0f, 100.0f), 1.5);

    EXPECT_EQ(law.fromPosition(1.5, 0.0f, 100.0f, 3.0f), 100.0f);
    EXPECT_EQ(law.fromPosition(-1.0, 0.0f, 100.0f, 3.0f), 0.0f);
    EXPECT_EQ(law.fromPosition(0.25, 0.0f, 100.0f, 3.0f), 25.0f);
    EXPECT_EQ(law.fromPosition(0.5, 20.0f, 40.0f, 3.0f), 30.0f);
}

// An out value takes the position of its end, not its linear one: -1000 would otherwise land at
// -9.2. In the other direction position 0 and below give the out value without any flag, and an
// end without one gives the plain limit, 20.
TEST(ControlLawNumericTest, PositionsOfOutValues)
{
    const ControlLaw<float> law = gainWithBottom();
    EXPECT_EQ(law.toPosition(-1000.0f, -80.0f, 20.0f), 0.0);
    EXPECT_EQ(law.fromPosition(0.0, -80.0f, 20.0f, 0.0f), -1000.0f);
    EXPECT_EQ(law.fromPosition(-3.0, -60.0f, 20.0f, 0.0f), -1000.0f);
    EXPECT_EQ(law.fromPosition(1.0, -80.0f, 20.0f, 0.0f), 20.0f);

    const ControlLaw<float> top(noneUnits(), 0.0f, 10.0f, OutValue<float>(), OutValue<float>(15.9f, "Out"));
    EXPECT_EQ(top.toPosition(15.9f, 0.0f, 10.0f), 1.0);
    EXPECT_EQ(top.fromPosition(1.0, 0.0f, 10.0f, 0.0f), 15.9f);
}

// The scale of -1 and offset of 10 turn the range round, so 0 shows as 10 and 10 as 0. Stored 2
// shows as 8, and (8 - 10) / (0 - 10) = 0.2.
TEST(ControlLawNumericTest, PositionIsLinearInDisplayUnits)
{
    ControlLaw<float> law = plain(0.0f, 10.0f);
    law.setScaleOffset(-1.0, 10.0);
    EXPECT_DOUBLE_EQ(law.toPosition(2.0f, 0.0f, 10.0f), 0.2);
    EXPECT_EQ(law.fromPosition(0.2, 0.0f, 10.0f, 0.0f), 2.0f);
}

TEST(ControlLawNumericTest, Bump)
{
    const ControlLaw<int> ints = plain(0, 100);
    int i = 10;
    ints.bump(-3, 0, 100, false, false, i);
    EXPECT_EQ(i, 7);
    i = 1;
    ints.bump(-3, 0, 100, false, false, i);
    EXPECT_EQ(i, 0);

    ControlLaw<float> floats = plain(0.0f, 100.0f);
    // Steps are counted in display units: 10 shows as 5, three steps down is 2, and 2 / 0.5 is
    // stored as 4. The integer case limits its result, so 1 - 3 stops at 0.
    floats.setScaleOffset(0.5, 0.0);
    float f = 10.0f;
    floats.bump(-3, 0.0f, 100.0f, false, false, f);
    EXPECT_EQ(f, 4.0f);
}

// Range checking is the job of limit. Without validators 50 passes unchanged, although it is
// outside 0 to 10.
TEST(ControlLawNumericTest, ValidateWithoutValidatorsChangesNothing)
{
    const ControlLaw<float> law = plain(0.0f, 10.0f);
    float value = 50.0f;
    EXPECT_FALSE(law.validate(0.0f, 10.0f, false, false, value));
    EXPECT_EQ(value, 50.0f);
}

TEST(ControlLawNumericTest, ValueConversionsCheckTheType)
{
    const ControlLaw<float> law = plain(-100.0f, 100.0f);
    EXPECT_EQ(law.valueToDisplay(OxaValue(12.5f)), 12.5);
    // The value must hold exactly the law's type. A double given to a float law is not converted
    // and yields 0, the same as a real zero would.
    EXPECT_EQ(law.valueToDisplay(OxaValue(12.5)), 0.0);
    const OxaValue v = law.displayToValue(500.0);
    EXPECT_EQ(v.getType(), OxaType::Float32);
    EXPECT_EQ(v.getValue<float>(), 100.0f);
}

} // namespace
} // namespace Kst
