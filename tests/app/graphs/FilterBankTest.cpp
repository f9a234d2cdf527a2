/*
 * Checks how a bank's band settings become one set of biquad coefficients, and how the bank limits
 * band counts and indexes. designBand picks a filter kind from the bank's family and the band's
 * type, then writes the coefficients and sample period into the bank, where bandMagnitudeDb reads
 * them. The bank holds one such set for all its bands, so a band must be designed just before its
 * magnitude is read. The later tests cover refused counts and indexes, their single warning, and
 * the flat state a plotter starts from.
 */
#include "graphs/FilterBank.h"
#include "graphs/FilterDesign.h"
#include "graphs/FilterMagnitude.h"

#include "app/graphs/GraphsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sets up band 3 with 1 kHz and +6 dB. No count is set first, as a band's record can be reached by
// index before that.
FilterBank bankWithBand(std::int32_t family, std::int32_t type, float q, float slope)
{
    FilterBank bank;
    bank.filterFamily = family;
    FilterBand* band = bank.band(3);
    band->frequency = 1000.0f;
    band->gain = 6.0f;
    band->Q = q;
    band->slope = slope;
    band->type = type;
    return bank;
}

} // namespace

TEST(DesignBand, FamilyAndBandTypeChooseTheKind)
{
    using K = unsigned;
    // Families other than 1, 2 and 3, negative ones included, share a bell of their own and borrow
    // the shelves of family 1. Family 3 uses its bell for the shelves too.
    const struct
    {
        std::int32_t family;
        K bell, lowShelf, highShelf;
    } families[] = {
        {1, FilterKind::PeakingTQRL, FilterKind::LowShelfTQRL, FilterKind::HighShelfTQRL},
        {2, FilterKind::PeakingNdPlus, FilterKind::LowShelfNdPlus, FilterKind::HighShelfNdPlus},
        {3, FilterKind::PeakingHwl, FilterKind::PeakingHwl, FilterKind::PeakingHwl},
        {0, FilterKind::PeakingOrmun, FilterKind::LowShelfTQRL, FilterKind::HighShelfTQRL},
        {-4, FilterKind::PeakingOrmun, FilterKind::LowShelfTQRL, FilterKind::HighShelfTQRL},
        {7, FilterKind::PeakingOrmun, FilterKind::LowShelfTQRL, FilterKind::HighShelfTQRL},
    };
    // Q and slope differ, so a band designed with the wrong one of them gives other coefficients.
    const float q = 2.0f;
    const float slope = 6.0f;
    for (const auto& family : families) {
        // A type the plotter does not know is designed as the bell, with the slope as its shape.
        const struct
        {
            std::int32_t type;
            K kind;
            float shape;
        } bands[] = {{FilterBand::Bell, family.bell, q},
                     {FilterBand::LowShelf, family.lowShelf, slope},
                     {FilterBand::HighShelf, family.highShelf, slope},
                     {FilterBand::Other, family.bell, slope}};
        for (const auto& b : bands) {
            FilterBank bank = bankWithBand(family.family, b.type, q, slope);
            designBand(bank, 3);
            BiquadCoefficients expected;
            // The same biquad designed directly, with the kind and shape the table expects. The
            // comparisons are exact because both go through the same calculation with the same
            // input.
            designBiquad(1000.0f, 6.0f, b.shape, FilterSampleRate, b.kind, expected);
            const auto where = testing::Message() << "family " << family.family << " type " << b.type;
            EXPECT_EQ(bank.coefficients.b0, expected.b0) << where;
            EXPECT_EQ(bank.coefficients.b1, expected.b1) << where;
            EXPECT_EQ(bank.coefficients.b2, expected.b2) << where;
            EXPECT_EQ(bank.coefficients.c1, expected.c1) << where;
            EXPECT_EQ(bank.coefficients.c2, expected.c2) << where;
            EXPECT_EQ(bank.samplePeriod, 1.0f / 72000.0f) << where;
        }
    }
    EXPECT_FLOAT_EQ(1.0f / 72000.0f, 1.3888889e-05f);
}

TEST(DesignBand, BandWithoutAShapeIsDesignedWithoutGain)
{
    const struct
    {
        std::int32_t family;
        std::int32_t type;
    } cases[] = {{1, FilterBand::Bell}, {1, FilterBand::LowShelf}, {1, FilterBand::HighShelf}, {3, FilterBand::Bell}};
    for (const auto& c : cases) {
        // The band asks for +6 dB, but Q and slope are both 0, so the result has to be flat over
        // the whole sweep, for bell and shelves alike.
        FilterBank bank = bankWithBand(c.family, c.type, 0.0f, 0.0f);
        designBand(bank, 3);
        for (float f : logSweep(20.0f, 22000.0f, 50))
            EXPECT_NEAR(bandMagnitudeDb(bank, f), 0.0f, 0.01f) << c.family << " " << c.type << " " << f;
    }
}

TEST(DesignBand, MagnitudeFollowsTheBandDesignedLast)
{
    FilterBank bank;
    bank.filterFamily = 1;
    *bank.band(0) = FilterBand{1.0f, 0.0f, 9.0f, 500.0f, FilterBand::Bell};
    *bank.band(1) = FilterBand{1.0f, 0.0f, -4.0f, 5000.0f, FilterBand::Bell};
    designBand(bank, 0);
    EXPECT_NEAR(bandMagnitudeDb(bank, 500.0f), 9.0f, 0.01f);
    // This replaces the coefficients of band 0, so from here on the bank answers for band 1 alone.
    designBand(bank, 1);
    EXPECT_NEAR(bandMagnitudeDb(bank, 5000.0f), -4.0f, 0.01f);
}

TEST(FilterBank, RefusesCountsAndIndexesPastTwentyBandsAndSaysSoOnce)
{
    WarningCapture warnings;
    FilterBank bank;
    EXPECT_TRUE(bank.setBandCount(12));
    EXPECT_FALSE(bank.setBandCount(25));
    EXPECT_FALSE(bank.setBandCount(-1));
    // Both refusals left the last accepted count standing.
    EXPECT_EQ(bank.bandCount(), 12);
    EXPECT_TRUE(bank.setBandCount(FilterBank::MaxBands));
    EXPECT_NE(bank.band(19), nullptr);
    EXPECT_EQ(bank.band(20), nullptr);
    EXPECT_EQ(bank.band(-1), nullptr);
    EXPECT_EQ(static_cast<const FilterBank&>(bank).band(20), nullptr);

    // Arbitrary values that no design has produced, so that any write by a refused designBand
    // would show.
    const BiquadCoefficients before{0.25f, 0.5f, 0.75f, -0.125f, 0.0625f};
    bank.coefficients = before;
    bank.samplePeriod = 0.5f;
    designBand(bank, 20);
    designBand(bank, 1000000);
    EXPECT_EQ(bank.coefficients.b0, before.b0);
    EXPECT_EQ(bank.coefficients.c2, before.c2);
    EXPECT_EQ(bank.samplePeriod, 0.5f);

    // All the refusals above, of counts and of indexes, share one message.
    ASSERT_EQ(WarningCapture::messages().size(), 1);
    EXPECT_TRUE(WarningCapture::messages().front().contains("FilterBank")) << WarningCapture::messages().front().toStdString();

    // Another bank reports its own first refusal.
    FilterBank other;
    designBand(other, 20);
    // The list has grown by one, so the note that a refusal was already reported belongs to the
    // bank and is not shared.
    EXPECT_EQ(WarningCapture::messages().size(), 2);
}

TEST(FilterBank, APlottersBandsStartFlatAndPastTwentyAreCut)
{
    // startBands returns the count it kept. Too many bands are cut to 20 with a warning, while a
    // negative count quietly becomes 0, where setBandCount would refuse both.
    const struct
    {
        int asked;
        int kept;
        bool warned;
    } rows[] = {{3, 3, false}, {20, 20, false}, {25, 20, true}, {-1, 0, false}};
    for (const auto& row : rows) {
        // A new capture for each row, so the warning of the row with 25 is not counted for the
        // next.
        WarningCapture warnings;
        FilterBank bank;
        EXPECT_EQ(bank.startBands(row.asked, QStringLiteral("PEQOut1")), row.kept) << row.asked;
        EXPECT_EQ(bank.bandCount(), row.kept);
        EXPECT_EQ(!warnings.messages().isEmpty(), row.warned) << row.asked;
        for (int i = 0; i < row.kept; ++i) {
            const FilterBand& band = *bank.band(i);
            // With a gain of 0 dB the bell does nothing, so a plotter draws a straight line until
            // real values come.
            ASSERT_EQ(band.gain, 0.0f);
            ASSERT_EQ(band.frequency, 22000.0f);
            ASSERT_EQ(band.Q, 1.0f);
            ASSERT_EQ(band.type, FilterBand::Bell);
        }
    }
}
