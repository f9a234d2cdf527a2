/*
 * Checks how a crossover band's high-pass, low-pass and gain become a level in dB, and how
 * frequency and level become pixels and the points of a drawn curve. The fixture gives each test a
 * fresh 800 x 300 plot with band 0 reset. Tests set the band through the text and number setters,
 * then read the level, the stored record or the curve. Expected levels come from the filter
 * formulas, so they hold whatever the implementation computes inside. The last tests cover a plot
 * without area and band indexes outside the six that are kept.
 */
#include "graphs/CrossoverResponse.h"

#include "app/graphs/GraphsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A response on an 800 x 300 plot (a 600 px high item) with one band.
class CrossoverResponseTest : public testing::Test
{
protected:
    CrossoverResponseTest()
    {
        // Width and height are plain fields that a test may overwrite at any time. The height is
        // half the item's, so levels map to y values from 0 to 600 here.
        response.width = 800.0f;
        response.height = 300.0f;
        response.setBandCount(1);
        response.resetBand(0);
    }

    // Band 0 with both filters at their widest and the given slopes.
    void widestBand(const QString& hpType, const QString& lpType, float gain = 0.0f)
    {
        // Zero puts the high-pass at 16 Hz and the low-pass at 20 kHz, so a test then moves just
        // the corner it is about.
        response.setHpFrequency(0, 0.0f);
        response.setLpFrequency(0, 0.0f);
        response.setHpType(0, hpType);
        response.setLpType(0, lpType);
        response.setGain(0, gain);
    }

    CrossoverResponse response;
};

TEST_F(CrossoverResponseTest, SlopesAtTheirCorners)
{
    // The fourth order Butterworth high-pass has |H|² = 1/(1 + r^8), with r the corner divided by
    // the frequency. At the corner that is 1/2, or -3.01 dB. At 500 Hz r is 2, and 10 log10(257)
    // gives 24.10 dB of loss.
    widestBand("BW 24", "flat");
    response.setHpFrequency(0, 1000.0f);
    EXPECT_NEAR(response.bandLevel(1000.0f, 0), -3.01f, 0.005f);
    EXPECT_NEAR(response.bandLevel(500.0f, 0), -24.10f, 0.005f);

    // LR 24 has the magnitude 1/(1 + r^4): 1/2 at the corner is -6.02 dB, and 1/17 an octave above
    // is -24.61 dB.
    widestBand("none", "LR 24");
    response.setLpFrequency(0, 1000.0f);
    EXPECT_NEAR(response.bandLevel(1000.0f, 0), -6.02f, 0.005f);
    EXPECT_NEAR(response.bandLevel(2000.0f, 0), -24.61f, 0.005f);
}

TEST_F(CrossoverResponseTest, EverySlopeFallsByItsNameOctaveByOctave)
{
    // The kind numbers are an order that the code relies on: 0 to 7 are Butterworth of order 1 to
    // 8, and 8 to 11 are Linkwitz-Riley. The corner check below tells the two families apart by
    // kind < 8.
    const struct
    {
        const char* text;
        int kind;
        float decibelsPerOctave;
    } slopes[] = {{"BW 6", 0, 6},   {"BW 12", 1, 12}, {"BW 18", 2, 18}, {"BW 24", 3, 24},
                  {"BW 30", 4, 30}, {"BW 36", 5, 36}, {"BW 42", 6, 42}, {"BW 48", 7, 48},
                  {"LR 12", 8, 12}, {"LR 24", 9, 24}, {"LR 36", 10, 36}, {"LR 48", 11, 48}};
    for (const auto& slope : slopes) {
        EXPECT_EQ(CrossoverResponse::slopeKind(slope.text), slope.kind) << slope.text;
        // Far from the corner each order takes 20 log10(2) dB per octave.
        const double octave = 20.0 * std::log10(CrossoverResponse::filterMagnitude(slope.kind, 128.0f)
                                                / CrossoverResponse::filterMagnitude(slope.kind, 64.0f));
        // The name rounds the real slope. BW 24 is 24 / 6 = 4 orders, so the expected fall is 4 x
        // 6.0206 = 24.08 dB. The second argument of filterMagnitude is a ratio to the corner that
        // grows into the stop band, hence the minus sign.
        EXPECT_NEAR(octave, -slope.decibelsPerOctave / 6.0 * 6.0206, 0.005) << slope.text;
        // Butterworth is half power at the corner, Linkwitz-Riley half amplitude.
        EXPECT_NEAR(CrossoverResponse::filterMagnitude(slope.kind, 1.0f), slope.kind < 8 ? std::sqrt(0.5f) : 0.5f,
                    1e-6f)
            << slope.text;
    }
    // Names must match exactly: another case, a trailing space, a missing space or a slope that is
    // not in the table all give -1.
    for (const char* text : {"bw 24", "BW 24 ", "BW24", "LR 6", "BW 60", ""})
        EXPECT_EQ(CrossoverResponse::slopeKind(text), -1) << text;
    // Kinds just outside 0 to 11 pass the signal unchanged, so an unknown slope name acts as no
    // filter and not as silence.
    EXPECT_EQ(CrossoverResponse::filterMagnitude(-1, 100.0f), 1.0f);
    EXPECT_EQ(CrossoverResponse::filterMagnitude(12, 100.0f), 1.0f);
}

TEST_F(CrossoverResponseTest, BandGainLiftsTheWholeBand)
{
    // The tolerance leaves room for what the widest filters still take at 1 kHz. LR 12 loses most:
    // 20 log10(1 + 0.05²) is about 0.02 dB from the low-pass, and the high-pass takes a tenth of
    // that.
    for (const char* slope : {"BW 6", "BW 48", "LR 12", "LR 48", "flat"}) {
        widestBand(slope, slope, 6.0f);
        EXPECT_NEAR(response.bandLevel(1000.0f, 0), 6.0f, 0.05f) << slope;
    }
}

TEST_F(CrossoverResponseTest, FrequencyZeroIsTheWidestSetting)
{
    // A high-pass at 0 sits at 16 Hz, a low-pass at 0 at 20 kHz.
    widestBand("BW 24", "LR 24");
    EXPECT_EQ(response.band(0)->hpFrequency, 16.0f);
    EXPECT_EQ(response.band(0)->lpFrequency, 20000.0f);
    EXPECT_NEAR(response.bandLevel(16.0f, 0), -3.01f, 0.01f);
    EXPECT_NEAR(response.bandLevel(20000.0f, 0), -6.02f, 0.01f);

    // Also when the record's low-pass frequency is 0 itself.
    response.band(0)->lpFrequency = 0.0f;
    // The zero was written past setLpFrequency, which would have stored 20 kHz, so bandLevel has
    // to read 0 as 20 kHz by itself.
    EXPECT_NEAR(response.bandLevel(20000.0f, 0), -6.02f, 0.01f);
}

TEST_F(CrossoverResponseTest, ValuesAreLimitedToThePlot)
{
    // Setter and field are member pointers, so one loop serves all three values. Zero and below
    // differ by filter: a high-pass is limited to 16 Hz, while a low-pass of 0 means open and
    // becomes 20 kHz, although 10 Hz becomes 16 Hz.
    const struct
    {
        bool (CrossoverResponse::*set)(int, float);
        float CrossoverBand::*field;
        float value;
        float stored;
    } cases[] = {
        {&CrossoverResponse::setHpFrequency, &CrossoverBand::hpFrequency, -5.0f, 16.0f},
        {&CrossoverResponse::setHpFrequency, &CrossoverBand::hpFrequency, 10.0f, 16.0f},
        {&CrossoverResponse::setHpFrequency, &CrossoverBand::hpFrequency, 250.0f, 250.0f},
        {&CrossoverResponse::setHpFrequency, &CrossoverBand::hpFrequency, 30000.0f, 20000.0f},
        {&CrossoverResponse::setLpFrequency, &CrossoverBand::lpFrequency, 10.0f, 16.0f},
        {&CrossoverResponse::setLpFrequency, &CrossoverBand::lpFrequency, 0.0f, 20000.0f},
        {&CrossoverResponse::setLpFrequency, &CrossoverBand::lpFrequency, 2500.0f, 2500.0f},
        {&CrossoverResponse::setLpFrequency, &CrossoverBand::lpFrequency, 25000.0f, 20000.0f},
        {&CrossoverResponse::setGain, &CrossoverBand::gain, -80.0f, -60.0f},
        {&CrossoverResponse::setGain, &CrossoverBand::gain, -7.5f, -7.5f},
        {&CrossoverResponse::setGain, &CrossoverBand::gain, 30.0f, 20.0f},
    };
    for (const auto& c : cases) {
        // The reset keeps one case from leaking into the next. The first call's result goes
        // unchecked because a high-pass of 30000 is stored as 20000, which the reset has already
        // put there.
        response.resetBand(0);
        (response.*c.set)(0, c.value);
        EXPECT_EQ(response.band(0)->*c.field, c.stored) << c.value;
        // The same value again changes nothing.
        EXPECT_FALSE((response.*c.set)(0, c.value)) << c.value;
    }
    EXPECT_TRUE(response.setGain(0, 1.5f));
    EXPECT_TRUE(response.setHpType(0, "LR 36"));
    EXPECT_FALSE(response.setHpType(0, "LR 36"));
    EXPECT_EQ(response.band(0)->hpType, 10);
}

// The reset leaves the corners crossed, high-pass at 20 kHz and low-pass at 20 Hz, both with kind
// 0 (BW 6). The band therefore passes next to nothing until real values are set, unlike the widest
// setting that a frequency of 0 gives.
TEST_F(CrossoverResponseTest, ResetBandWaitsForTheProcessorsValues)
{
    widestBand("LR 48", "BW 12", -10.0f);
    response.resetBand(0);
    const CrossoverBand& band = *response.band(0);
    EXPECT_EQ(band.gain, 0.0f);
    EXPECT_EQ(band.hpFrequency, 20000.0f);
    EXPECT_EQ(band.lpFrequency, 20.0f);
    EXPECT_EQ(band.hpType, 0);
    EXPECT_EQ(band.lpType, 0);
    EXPECT_EQ(band.polarity, 0);
}

TEST_F(CrossoverResponseTest, AxisMappings)
{
    const float W = response.width;
    const float h = response.height;
    // The axis is logarithmic, so its middle is the geometric mean: sqrt(16 x 20000) = 565.69 Hz.
    EXPECT_NEAR(response.xToFrequency(W / 2.0f), 565.69f, 0.01f);
    EXPECT_NEAR(response.xToFrequency(0.0f), 16.0f, 1e-4f);
    EXPECT_NEAR(response.xToFrequency(W), 20000.0f, 0.5f);
    EXPECT_NEAR(response.xToFrequency(-50.0f), 16.0f, 1e-4f);
    EXPECT_NEAR(response.xToFrequency(W + 50.0f), 20000.0f, 0.5f);
    // log10(1000 / 16) / log10(20000 / 16) = 1.7959 / 3.0969 = 0.5799 of the width.
    EXPECT_NEAR(response.frequencyToX(1000.0f) / W, 0.5799f, 0.0001f);
    EXPECT_EQ(response.frequencyToX(10.0f), 0.0f);
    EXPECT_NEAR(response.frequencyToX(30000.0f), W, 0.01f);
    // Here 300 is a pixel column, taken to its frequency and back.
    EXPECT_NEAR(response.frequencyToX(response.xToFrequency(300.0f)), 300.0f, 0.01f);

    // -60 dB at the item's bottom, +20 dB at its top, 10 dB per eighth.
    const struct
    {
        float level;
        // y counts upwards from the bottom edge: (level + 60) / 80 x 600. So -50 dB gives 75, a
        // quarter of the plot height, and 0 dB gives 450. Levels outside the range stop at the
        // edges.
        float y;
    } levels[] = {{-100.0f, 0.0f}, {-60.0f, 0.0f}, {-50.0f, h / 4.0f}, {0.0f, 1.5f * h}, {20.0f, 2.0f * h},
                  {25.0f, 2.0f * h}};
    for (const auto& l : levels)
        EXPECT_FLOAT_EQ(response.levelToY(l.level), l.y) << l.level;
}

TEST_F(CrossoverResponseTest, EmptyPlotMapsEverythingToZero)
{
    // Real filters and a gain are set so that the zeros below can come from nothing but the plot's
    // size.
    widestBand("BW 24", "BW 24", 6.0f);
    // One side that is zero or negative is enough to empty the plot, even for a mapping along the
    // other side.
    for (auto size : {std::make_pair(0.0f, 300.0f), std::make_pair(800.0f, 0.0f), std::make_pair(-800.0f, 300.0f)}) {
        response.width = size.first;
        response.height = size.second;
        EXPECT_EQ(response.bandMagnitude(1000.0f, 0), 0.0f);
        // The level is a plain 0 too, not the minus infinity that a magnitude of 0 would give in
        // dB.
        EXPECT_EQ(response.bandLevel(1000.0f, 0), 0.0f);
        EXPECT_EQ(response.xToFrequency(100.0f), 0.0f);
        EXPECT_EQ(response.frequencyToX(1000.0f), 0.0f);
        EXPECT_EQ(response.levelToY(0.0f), 0.0f);
    }
    // The filter shapes themselves do not depend on the plot.
    EXPECT_NEAR(CrossoverResponse::filterMagnitude(3, 1.0f), std::sqrt(0.5f), 1e-6f);
}

TEST_F(CrossoverResponseTest, CurveHasAPointEveryFourPixelsAndClosesAtTheBottomRight)
{
    widestBand("BW 24", "LR 24");
    response.setHpFrequency(0, 100.0f);
    response.setLpFrequency(0, 5000.0f);
    const QMap<float, float> curve = response.bandCurve(0);
    // Columns 0 to 796 in steps of 4 are 200 points, and the closing point at 800 makes 201.
    ASSERT_EQ(curve.size(), 201);
    float expectedX = 0.0f;
    for (auto point = curve.cbegin(); point != curve.cend(); ++point) {
        EXPECT_EQ(point.key(), expectedX);
        if (point.key() < 800.0f) {
            EXPECT_FLOAT_EQ(point.value(), response.levelToY(response.bandLevel(response.xToFrequency(point.key()), 0)));
        }
        expectedX = point.key() == 796.0f ? 800.0f : point.key() + 4.0f;
    }
    EXPECT_EQ(curve.lastKey(), 800.0f);
    // The closing point is 0 whatever the band's level is there, so that the outline ends on the
    // bottom edge.
    EXPECT_EQ(curve.last(), 0.0f);
    // The pass band sits at 0 dB, the far stop bands on the bottom edge.
    EXPECT_NEAR(curve.value(400.0f), response.levelToY(0.0f), 1.0f);
    // Column 0 is 16 Hz, a ratio of 6.25 below the 100 Hz corner. Four orders take about 64 dB
    // there, which is past -60 dB and so limited to 0.
    EXPECT_EQ(curve.value(0.0f), 0.0f);

    // A level beyond +20 dB lies on the top edge.
    widestBand("flat", "flat", 20.0f);
    EXPECT_FLOAT_EQ(response.bandCurve(0).value(400.0f), 2.0f * response.height);
}

TEST_F(CrossoverResponseTest, CurveOfAnEmptyPlot)
{
    response.width = 0.0f;
    const QMap<float, float> narrow = response.bandCurve(0);
    // Without a width there are no columns, and just the closing point remains.
    ASSERT_EQ(narrow.size(), 1);
    EXPECT_EQ(narrow.firstKey(), 0.0f);
    EXPECT_EQ(narrow.first(), 0.0f);

    response.width = 50.0f;
    response.height = 0.0f;
    const QMap<float, float> flat = response.bandCurve(0);
    // Columns 0 to 48 give 13 points, and the closing point falls on 50, which is no multiple of
    // 4.
    EXPECT_EQ(flat.size(), 14);
    for (float y : flat)
        EXPECT_EQ(y, 0.0f);
}

TEST_F(CrossoverResponseTest, RefusesMoreThanSixBandsAndSaysSoOnce)
{
    WarningCapture warnings;
    EXPECT_TRUE(response.setBandCount(6));
    // A refused count leaves the earlier one in force.
    EXPECT_FALSE(response.setBandCount(7));
    EXPECT_EQ(response.bandCount(), 6);
    EXPECT_NE(response.band(5), nullptr);
    EXPECT_EQ(response.band(6), nullptr);
    EXPECT_FALSE(response.setGain(6, 3.0f));
    EXPECT_FALSE(response.setHpType(-1, "BW 12"));
    response.resetBand(9);
    EXPECT_EQ(response.bandMagnitude(1000.0f, 6), 0.0f);
    const QMap<float, float> curve = response.bandCurve(6);
    // A band that does not exist still gives a full set of points, all at 0, so a caller can draw
    // the result without a check.
    EXPECT_EQ(curve.size(), 201);
    for (float y : curve)
        EXPECT_EQ(y, 0.0f);
    // Just the first refusal is logged; the later ones return their neutral value silently.
    ASSERT_EQ(WarningCapture::messages().size(), 1);
    EXPECT_TRUE(WarningCapture::messages().front().contains("CrossoverResponse"));
}

} // namespace
