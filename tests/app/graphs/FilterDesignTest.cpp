/*
 * Designs biquad sections of various kinds and checks the coefficients against properties the
 * response must have, such as the level at the centre, the corner, 0 Hz and Nyquist. The designed
 * helper turns a kind and its controls into coefficients, and the tests then read single levels
 * through the fast evaluator or sweep the band with the double-precision reference. Kinds related
 * to each other are compared by response or by coefficients. The last test leaves the kinds aside
 * and holds the bilinear transform to an analog response computed directly.
 */
#include "graphs/FilterDesign.h"
#include "graphs/FilterMagnitude.h"

#include "app/graphs/GraphsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The designer takes the sample rate, while both magnitude evaluators take the period, so the two
// must come from the same FilterSampleRate.
const float DesignTestPeriod = 1.0f / FilterSampleRate;
// The bilinear transform maps infinite analog frequency here, so a high shelf has its full gain
// and a bell is back at 0 dB.
const float Nyquist = FilterSampleRate / 2.0f;

// Puts the kind first, unlike designBiquad, which takes it after the sample rate. Pass only kinds
// below FilterKind::Count: designBiquad writes nothing for others, and the result would be
// whatever a new BiquadCoefficients holds.
BiquadCoefficients designed(unsigned kind, float frequency, float gain, float shape)
{
    BiquadCoefficients c;
    designBiquad(frequency, gain, shape, FilterSampleRate, kind, c);
    return c;
}

// Goes through the fast evaluator, so its approximation error counts towards the 0.01 dB
// tolerances used below.
float levelAt(const BiquadCoefficients& c, float frequency)
{
    return biquadMagnitudeDb(c, frequency, DesignTestPeriod);
}

// Largest |level of a + level of b| over the audio band: 0 when b is a's inverse.
double mirrorError(const BiquadCoefficients& a, const BiquadCoefficients& b)
{
    double worst = 0.0;
    for (float f : logSweep(20.0f, 22000.0f, 300)) {
        // Levels in dB add up when sections are cascaded: +6 dB and -6 dB at the same frequency
        // give 0, while +6 and -5.7 leave an error of 0.3.
        worst = std::max(worst, std::fabs(referenceMagnitudeDb(a, f, DesignTestPeriod)
                                          + referenceMagnitudeDb(b, f, DesignTestPeriod)));
    }
    return worst;
}

double largestDeviationFromFlat(const BiquadCoefficients& c)
{
    double worst = 0.0;
    for (float f : logSweep(20.0f, 22000.0f, 300))
        worst = std::max(worst, std::fabs(referenceMagnitudeDb(c, f, DesignTestPeriod)));
    return worst;
}

// Compares the five coefficients one by one. A tolerance of 0 demands equal values.
void expectSameCoefficients(const BiquadCoefficients& a, const BiquadCoefficients& b, float tolerance)
{
    EXPECT_NEAR(a.b0, b.b0, tolerance);
    EXPECT_NEAR(a.b1, b.b1, tolerance);
    EXPECT_NEAR(a.b2, b.b2, tolerance);
    EXPECT_NEAR(a.c1, b.c1, tolerance);
    EXPECT_NEAR(a.c2, b.c2, tolerance);
}

} // namespace

TEST(FilterKindName, NamesEveryKindAndFlagsTheRest)
{
    // The numbers are written out instead of taken from FilterKind, so the test pins which number
    // gets which name. 24 and 1000 expect the fallback text.
    const struct
    {
        unsigned kind;
        const char* name;
    } cases[] = {{0, "Peaking"},         {1, "Peaking TQRL"},     {6, "Lowpass Resonant"},
                 {9, "Highpass Resonant"}, {12, "Low Shelf TQRL"}, {15, "High Shelf TQRL"},
                 {18, "Peaking Hwl"},     {19, "Flat"},           {20, "Peaking Nd+"},
                 {21, "Peaking Ormun"},   {23, "High Shelf Nd+"}, {24, "NEEDS NAME"},
                 {1000, "NEEDS NAME"}};
    for (const auto& c : cases)
        EXPECT_STREQ(filterKindName(c.kind), c.name) << c.kind;
}

TEST(DesignBiquad, KindBeyondTheLastLeavesTheCoefficients)
{
    // Five different non-zero values, each exact in binary, so that an overwritten or swapped
    // coefficient shows up in the exact comparison.
    const BiquadCoefficients before{0.25f, 0.5f, 0.75f, -0.125f, 0.0625f};
    BiquadCoefficients c = before;
    designBiquad(1000.0f, 6.0f, 2.0f, FilterSampleRate, FilterKind::Count, c);
    expectSameCoefficients(c, before, 0.0f);
}

TEST(DesignBiquad, PeakingKindsReachTheirGainAtTheCentreAndNothingAtTheEnds)
{
    for (unsigned kind : {FilterKind::Peaking, FilterKind::PeakingTQRL, FilterKind::PeakingHwl,
                          FilterKind::PeakingNdPlus, FilterKind::PeakingOrmun}) {
        for (float gain : {-18.0f, -12.0f, -6.0f, -3.0f, -0.5f, 0.5f, 3.0f, 6.0f, 12.0f, 18.0f}) {
            for (float f : {200.0f, 1000.0f, 5000.0f, 15000.0f}) {
                for (float q : {0.5f, 1.0f, 2.0f, 8.0f}) {
                    const BiquadCoefficients c = designed(kind, f, gain, q);
                    const auto where = testing::Message() << filterKindName(kind) << " G " << gain << " f " << f
                                                          << " Q " << q;
                    // The gain has to hold at f itself even at 15 kHz, where the bilinear
                    // transform squeezes the frequency axis, so an unwarped centre would miss it.
                    // At 0 Hz and Nyquist the bell must have returned to 0 dB for boosts and cuts
                    // alike.
                    EXPECT_NEAR(levelAt(c, f), gain, 0.01f) << where;
                    EXPECT_NEAR(levelAt(c, 0.0f), 0.0f, 0.01f) << where;
                    EXPECT_NEAR(levelAt(c, Nyquist), 0.0f, 0.01f) << where;
                }
            }
        }
    }
}

TEST(DesignBiquad, FirstAndSecondOrderPassesAreHalfPowerAtTheirCorner)
{
    // Half power is 10 log10(0.5) = -3.0103 dB. Gain and shape are passed as 0 because the
    // expected corner level depends on neither.
    for (unsigned kind : {FilterKind::Lowpass1, FilterKind::Lowpass2, FilterKind::Highpass1, FilterKind::Highpass2}) {
        for (float f : {100.0f, 1000.0f, 10000.0f, 20000.0f})
            EXPECT_NEAR(levelAt(designed(kind, f, 0.0f, 0.0f), f), -3.0103f, 0.01f) << filterKindName(kind) << " " << f;
    }
}

// The 0.05 dB tolerance at 1 kHz leaves room for the small shift of the low-pass corner. At 10 kHz
// the shift is large enough to pull the level at f clearly under 6.02 dB.
TEST(DesignBiquad, ResonantPassesRiseByQAtTheirCorner)
{
    // Q = 2 lifts the corner by 20 log10(2).
    for (unsigned kind : {FilterKind::LowpassResonant, FilterKind::HighpassResonant})
        EXPECT_NEAR(levelAt(designed(kind, 1000.0f, 0.0f, 2.0f), 1000.0f), 6.02f, 0.05f) << filterKindName(kind);
    // The low-pass's analog corner is not prewarped: high up it lands below f.
    EXPECT_LT(levelAt(designed(FilterKind::LowpassResonant, 10000.0f, 0.0f, 2.0f), 10000.0f), 5.5f);
}

TEST(DesignBiquad, BandpassHasItsGainAtTheCentre)
{
    // Its two edges are prewarped each on its own, so high up and wide the peak
    // drifts a little off f.
    for (float gain : {-6.0f, 0.0f, 6.0f}) {
        for (float q : {1.0f, 4.0f}) {
            EXPECT_NEAR(levelAt(designed(FilterKind::Bandpass, 1000.0f, gain, q), 1000.0f), gain, 0.01f);
            EXPECT_NEAR(levelAt(designed(FilterKind::Bandpass, 10000.0f, gain, q), 10000.0f), gain, 0.03f);
        }
    }
}

TEST(DesignBiquad, ShelvesReachTheirGainAtTheShelvedEndAndHalfOfItAtTheCorner)
{
    const struct
    {
        unsigned kind;
        bool low;
        float slope;
    } shelves[] = {{FilterKind::LowShelf1, true, 1.0f},     {FilterKind::LowShelf2, true, 1.0f},
                   {FilterKind::LowShelf2, true, 0.5f},     {FilterKind::LowShelfTQRL, true, 3.0f},
                   {FilterKind::LowShelfTQRL, true, 15.0f}, {FilterKind::HighShelf1, false, 1.0f},
                   {FilterKind::HighShelf2, false, 1.0f},   {FilterKind::HighShelfTQRL, false, 6.0f},
                   {FilterKind::HighShelfTQRL, false, 15.0f}};
    // The shape means a different slope scale per kind: at most 1 for LowShelf2 and HighShelf2, up
    // to 15 for the TQRL shelves.
    for (const auto& shelf : shelves) {
        for (float gain : {-12.0f, -4.0f, 6.0f, 12.0f}) {
            for (float f : {1000.0f, 10000.0f}) {
                const BiquadCoefficients c = designed(shelf.kind, f, gain, shelf.slope);
                const auto where = testing::Message() << filterKindName(shelf.kind) << " S " << shelf.slope << " G "
                                                      << gain << " f " << f;
                // The low flag picks the shelved end: 0 Hz for a low shelf, Nyquist for a high
                // one. The opposite end must stay at 0 dB.
                EXPECT_NEAR(levelAt(c, shelf.low ? 0.0f : Nyquist), gain, 0.01f) << where;
                EXPECT_NEAR(levelAt(c, shelf.low ? Nyquist : 0.0f), 0.0f, 0.01f) << where;
                // The corner is the midpoint in dB, so a gain of -12 must read -6 at f, whatever
                // the slope.
                EXPECT_NEAR(levelAt(c, f), gain / 2.0f, 0.01f) << where;
            }
        }
    }
}

TEST(DesignBiquad, NdShelvesReachTheirEndsButNotHalfTheGainAtTheCorner)
{
    for (unsigned kind : {FilterKind::LowShelfNdPlus, FilterKind::HighShelfNdPlus}) {
        const bool low = kind == FilterKind::LowShelfNdPlus;
        for (float gain : {-12.0f, -6.0f, -4.0f, 4.0f, 6.0f, 12.0f}) {
            for (float slope : {3.0f, 6.0f, 15.0f}) {
                for (float f : {1000.0f, 10000.0f}) {
                    const BiquadCoefficients c = designed(kind, f, gain, slope);
                    const auto where = testing::Message() << filterKindName(kind) << " S " << slope << " G " << gain
                                                          << " f " << f;
                    EXPECT_NEAR(levelAt(c, low ? 0.0f : Nyquist), gain, 0.01f) << where;
                    EXPECT_NEAR(levelAt(c, low ? Nyquist : 0.0f), 0.0f, 0.01f) << where;
                }
            }
        }
    }
    // At 12 dB the half-gain point would be 6 dB. The level at the corner must lie below 5 or
    // above 7, and the test does not say on which side.
    EXPECT_GT(std::fabs(levelAt(designed(FilterKind::LowShelfNdPlus, 1000.0f, 12.0f, 6.0f), 1000.0f) - 6.0f), 1.0f);
}

TEST(DesignBiquad, CutIsTheMirrorImageOfTheBoost)
{
    // PeakingOrmun is left out because its cut is not the inverse of its boost, which the next
    // test checks.
    for (unsigned kind : {FilterKind::Peaking, FilterKind::PeakingTQRL, FilterKind::LowShelf1, FilterKind::LowShelf2,
                          FilterKind::LowShelfTQRL, FilterKind::HighShelf1, FilterKind::HighShelf2,
                          FilterKind::HighShelfTQRL, FilterKind::PeakingHwl, FilterKind::PeakingNdPlus,
                          FilterKind::LowShelfNdPlus, FilterKind::HighShelfNdPlus}) {
        const bool slopeShelf = kind == FilterKind::LowShelf2 || kind == FilterKind::HighShelf2;
        // The range test relies on the enumerators from LowShelf1 to HighShelfTQRL being
        // consecutive with only shelves among them. The Nd shelves lie outside that run and are
        // named one by one.
        const bool shelf = (kind >= FilterKind::LowShelf1 && kind <= FilterKind::HighShelfTQRL)
            || kind == FilterKind::LowShelfNdPlus || kind == FilterKind::HighShelfNdPlus;
        // LowShelf2 and HighShelf2 also satisfy the shelf condition, so slopeShelf has to be
        // tested first or they would get a slope of 6 instead of 1. Bells get a Q of 2.
        const float shape = slopeShelf ? 1.0f : shelf ? 6.0f : 2.0f;
        for (float gain : {3.0f, 6.0f, 12.0f}) {
            for (float f : {1000.0f, 10000.0f}) {
                EXPECT_LT(mirrorError(designed(kind, f, gain, shape), designed(kind, f, -gain, shape)), 0.005)
                    << filterKindName(kind) << " G " << gain << " f " << f;
            }
        }
    }
}

TEST(DesignBiquad, OrmunCutIsNotTheInverseOfItsBoost)
{
    const double error = mirrorError(designed(FilterKind::PeakingOrmun, 15000.0f, 12.0f, 2.0f),
                                     designed(FilterKind::PeakingOrmun, 15000.0f, -12.0f, 2.0f));
    // Bounded on both sides: a symmetrical design fails the lower limit, and a cut that strays
    // further from the boost fails the upper one.
    EXPECT_GT(error, 0.2);
    EXPECT_LT(error, 0.4);
}

TEST(DesignBiquad, AllpassAndFlatKindsLeaveTheLevel)
{
    // The 12 dB gain is passed on purpose: these kinds must ignore it.
    for (unsigned kind : {FilterKind::Allpass1, FilterKind::Allpass2, FilterKind::Flat}) {
        for (float f : {100.0f, 1000.0f, 10000.0f})
            EXPECT_LT(largestDeviationFromFlat(designed(kind, f, 12.0f, 2.0f)), 0.001) << filterKindName(kind);
    }
    const BiquadCoefficients allpass = designed(FilterKind::Allpass2, 1000.0f, 0.0f, 2.0f);
    // The denominator is 1 - c1 z^-1 - c2 z^-2, so c2 = -b0 makes its last term b0. With b2 = 1
    // the outer numerator coefficients are those of the denominator in reverse, as an allpass
    // needs. If b0 were 1 as well, numerator and denominator could cancel and leave no phase
    // shift.
    EXPECT_FLOAT_EQ(allpass.b2, 1.0f);
    EXPECT_EQ(allpass.c2, -allpass.b0);
    EXPECT_NE(allpass.b0, 1.0f);
}

TEST(DesignBiquad, NdKindsWithoutGainAreFlat)
{
    // The shape of 6 is a Q for the bell and a slope for the two shelves.
    for (unsigned kind : {FilterKind::PeakingNdPlus, FilterKind::LowShelfNdPlus, FilterKind::HighShelfNdPlus})
        EXPECT_LT(largestDeviationFromFlat(designed(kind, 1000.0f, 0.0f, 6.0f)), 0.001) << filterKindName(kind);
}

TEST(DesignBiquad, HwlBellTakesItsQUnscaledBelowSixDecibelsAndWidensItFromThere)
{
    // Ratio between the two bells' shape controls: PeakingTQRL at Q 2 must equal PeakingHwl at 2 *
    // 1.0332065 = 2.0664.
    const float tqrlScale = 1.0332065f;
    for (float gain : {-5.9f, -3.0f, 3.0f, 5.9f}) {
        expectSameCoefficients(designed(FilterKind::PeakingHwl, 1000.0f, gain, 2.0f * tqrlScale),
                               designed(FilterKind::PeakingTQRL, 1000.0f, gain, 2.0f), 2e-6f);
    }
    // At 6 dB, boost or cut, q becomes Q sqrt(A^2 - 2), about 1.41 Q.
    const float widening = std::sqrt(std::pow(10.0f, 6.0f / 10.0f) - 2.0f);
    EXPECT_NEAR(widening, 1.4075f, 0.0001f);
    for (float gain : {-6.0f, 6.0f}) {
        // The TQRL bell needs 2 * 1.4075 / 1.0332 = 2.7245 to match a Hwl bell set to 2.
        expectSameCoefficients(designed(FilterKind::PeakingHwl, 1000.0f, gain, 2.0f),
                               designed(FilterKind::PeakingTQRL, 1000.0f, gain, 2.0f * widening / tqrlScale), 2e-6f);
    }
}

TEST(BilinearFromAnalog, FollowsTheAnalogResponseAtTheWarpedFrequency)
{
    // A resonant section with a zero pair: H(s) = (0.5 s^2 + 3000 s + 4e7) / (s^2 + 2000 s + 1e8).
    const double B2 = 0.5, B1 = 3000.0, B0 = 4e7, A2 = 1.0, A1 = 2000.0, A0 = 1e8;
    BiquadCoefficients c;
    // Coefficients go in from s^2 down to the constant, numerator first. All six are exact in
    // float, so the casts add no error.
    bilinearFromAnalog(float(B2), float(B1), float(B0), float(A2), float(A1), float(A0), FilterSampleRate, c);
    for (float f : logSweep(20.0f, 22000.0f, 200)) {
        // The bilinear transform gives the digital section at f the analog response at 2 fs tan(pi
        // f / fs), not at 2 pi f. Comparing at the plain frequency would drift apart towards
        // Nyquist.
        const double omega = 2.0 * FilterSampleRate * std::tan(3.141592653589793 * f / FilterSampleRate);
        const std::complex<double> s(0.0, omega);
        const double analog = 20.0 * std::log10(std::abs((B2 * s * s + B1 * s + B0) / (A2 * s * s + A1 * s + A0)));
        EXPECT_NEAR(referenceMagnitudeDb(c, f, DesignTestPeriod), analog, 0.01) << f;
    }
}
