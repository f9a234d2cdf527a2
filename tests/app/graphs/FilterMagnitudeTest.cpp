/*
 * Holds the fast logarithm and the fast biquad level to slower, more exact computations. The
 * logarithm is checked first, at single values and across a wide float range, because the expected
 * floor of the biquad level is expressed through it. The level itself is compared with the
 * double-precision reference for every kind below FilterKind::Count.
 */
#include "graphs/FilterDesign.h"
#include "graphs/FilterMagnitude.h"

#include "app/graphs/GraphsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const float MagnitudeTestPeriod = 1.0f / FilterSampleRate;

// A shape each kind is defined for: the shelf-slope shelves need S <= 1 at these
// gains, the other shelves take the slope control's range, the rest a Q.
float magnitudeTestShape(unsigned kind, float q)
{
    if (kind == FilterKind::LowShelf2 || kind == FilterKind::HighShelf2)
        return 1.0f;
    // The q values 0.7, 2 and 5 used below become slopes of 2.1, 6 and 15.
    if (kind == FilterKind::LowShelfTQRL || kind == FilterKind::HighShelfTQRL || kind == FilterKind::LowShelfNdPlus
        || kind == FilterKind::HighShelfNdPlus)
        return 3.0f * q;
    return q;
}

} // namespace

TEST(FastLog10, KnownValues)
{
    // 0 stands for a mantissa of 0.5 at exponent -32.
    EXPECT_NEAR(fastLog10(0.0f), -9.9336f, 0.0005f);
    EXPECT_NEAR(fastLog10(1.0f), 0.000401f, 0.00001f);
    // The approximation is slightly off at 1, so callers cannot rely on an exact 0 there.
    EXPECT_NE(fastLog10(1.0f), 0.0f);
}

TEST(FastLog10, FollowsLog10AcrossTheFloatRange)
{
    float worst = 0.0f;
    // The factor 1.37 is no power of two, so the roughly 440 steps vary the mantissa as well as
    // the exponent.
    for (float x = 1e-30f; x < 1e30f; x *= 1.37f)
        worst = std::max(worst, std::fabs(fastLog10(x) - std::log10(x)));
    EXPECT_LT(worst, 0.0005f);
}

TEST(BiquadMagnitudeDb, StaysNearTheDoublePrecisionResponseForEveryKind)
{
    const std::vector<float> sweep = logSweep(20.0f, 22000.0f, 400);
    for (unsigned kind = 0; kind < FilterKind::Count; ++kind) {
        double worst = 0.0;
        for (float gain : {-12.0f, -3.0f, 3.0f, 12.0f}) {
            for (float frequency : {50.0f, 1000.0f, 12000.0f}) {
                for (float q : {0.7f, 2.0f, 5.0f}) {
                    BiquadCoefficients c;
                    designBiquad(frequency, gain, magnitudeTestShape(kind, q), FilterSampleRate, kind, c);
                    for (float f : sweep) {
                        const double error = std::fabs(biquadMagnitudeDb(c, f, MagnitudeTestPeriod)
                                                       - referenceMagnitudeDb(c, f, MagnitudeTestPeriod));
                        // One maximum per kind, over 36 designs of 400 frequencies each.
                        worst = std::max(worst, error);
                    }
                }
            }
        }
        EXPECT_LT(worst, 0.01) << filterKindName(kind);
    }
}

TEST(BiquadMagnitudeDb, ZeroNumeratorGivesTheFloorNotMinusInfinity)
{
    // A notch exactly at DC: |H| is 0 there.
    const BiquadCoefficients dcNotch{0.5f, -0.5f, 0.0f, 0.0f, 0.0f};
    const float level = biquadMagnitudeDb(dcNotch, 0.0f, MagnitudeTestPeriod);
    EXPECT_TRUE(std::isfinite(level));
    // The floor is about 10 * (-9.9336 - 0.0004) = -99.34 dB. The denominator is 1 here, and its
    // inexact logarithm is part of the result.
    EXPECT_NEAR(level, 10.0f * (fastLog10(0.0f) - fastLog10(1.0f)), 1e-4f);
}
