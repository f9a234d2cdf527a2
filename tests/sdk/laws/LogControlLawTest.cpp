/*
 * Checks a law whose positions follow the logarithm of the value while display conversion stays
 * linear. Positions are worked out against the range passed to each call, which may be narrower
 * than the law's own. Ranges or values without a usable logarithm, and out values at the ends,
 * have their own cases.
 */
#include "laws/LogControlLaw.h"
#include "laws/UnitFamilies.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kst {
namespace {

LogControlLaw<float> frequency(float min = 0.0f, float max = 96000.0f)
{
    return LogControlLaw<float>(hzUnits(), min, max, OutValue<float>(), OutValue<float>());
}

TEST(LogControlLawTest, PositionsAreLogarithmic)
{
    const LogControlLaw<float> law = frequency();
    // The position is log(value/lo) / log(hi/lo): 200 is one decade above 20 in a range of three
    // decades, hence 1/3. The reverse is lo * (hi/lo)^position, so 0.5 gives 20 * sqrt(1000),
    // about 632.456.
    EXPECT_NEAR(law.toPosition(200.0f, 20.0f, 20000.0f), 1.0 / 3.0, 1e-12);
    EXPECT_EQ(law.toPosition(20.0f, 20.0f, 20000.0f), 0.0);
    EXPECT_NEAR(law.toPosition(20000.0f, 20.0f, 20000.0f), 1.0, 1e-12);
    EXPECT_NEAR(law.fromPosition(0.5, 20.0f, 20000.0f, 0.0f), 632.456f, 0.001f);
    EXPECT_NEAR(law.fromPosition(1.0 / 3.0, 20.0f, 20000.0f, 0.0f), 200.0f, 0.001f);
    // Only the reverse direction clamps. Position 7 is taken as 1, but 200000, four decades above
    // 20, gives 4/3.
    EXPECT_NEAR(law.fromPosition(7.0, 20.0f, 20000.0f, 0.0f), 20000.0f, 0.01f);
    EXPECT_NEAR(law.toPosition(200000.0f, 20.0f, 20000.0f), 4.0 / 3.0, 1e-6);
}

TEST(LogControlLawTest, EqualEndsGivePositionZero)
{
    // With equal ends log(hi/lo) is 0 and cannot be a divisor.
    EXPECT_EQ(frequency().toPosition(500.0f, 1000.0f, 1000.0f), 0.0);
}

TEST(LogControlLawTest, EndsAtOrBelowZeroGivePositionZero)
{
    const LogControlLaw<float> law = frequency();
    EXPECT_EQ(law.toPosition(200.0f, 0.0f, 20000.0f), 0.0);
    EXPECT_EQ(law.toPosition(0.0f, 20.0f, 20000.0f), 0.0);
    // The result is the low end of the range, not the 7 passed as last argument.
    EXPECT_EQ(law.fromPosition(0.5, 0.0f, 20000.0f, 7.0f), 0.0f);

    const LogControlLaw<float> negative = frequency(-100.0f, 100.0f);
    EXPECT_EQ(negative.toPosition(50.0f, -10.0f, 100.0f), 0.0);
    EXPECT_EQ(negative.fromPosition(0.9, -10.0f, 100.0f, 7.0f), -10.0f);
    EXPECT_FALSE(std::isnan(negative.toPosition(-5.0f, 10.0f, 100.0f)));
}

TEST(LogControlLawTest, OutValuesAtTheEnds)
{
    const LogControlLaw<float> law(hzUnits(), 10.0f, 1000.0f, OutValue<float>(1.0f, "Off"), OutValue<float>());
    EXPECT_EQ(law.toPosition(1.0f, 10.0f, 1000.0f), 0.0);
    // Position 0 gives the out value 1, which lies below the range, instead of the low end 10.
    EXPECT_EQ(law.fromPosition(0.0, 10.0f, 1000.0f, 0.0f), 1.0f);
    EXPECT_NEAR(law.fromPosition(0.5, 10.0f, 1000.0f, 0.0f), 100.0f, 0.001f);
}

TEST(LogControlLawTest, OtherOperationsAreLinear)
{
    const LogControlLaw<float> law = frequency();
    EXPECT_EQ(law.toDisplay(440.0f), 440.0);
    // The law's own maximum applies here, so 100000 comes back as 96000.
    EXPECT_EQ(law.fromDisplay(100000.0), 96000.0f);
    const ControlLawStringFormat console(6, 0x30001);
    EXPECT_EQ(law.toString(12500.0f, 20.0f, 20000.0f, false, false, console), "12.5kHz");
}

} // namespace
} // namespace Kst
