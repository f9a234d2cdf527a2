// The crossover screen's band names for the open block's crossover type.

#include "graphs/CrossoverBandInfoProvider.h"
#include "appsupport/ClientTest.h"
#include "builder/ClientConfigBuilder.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <gtest/gtest.h>

namespace {

class CrossoverBandInfoProviderTest : public KstTest::ClientTest
{
protected:
    static void openBlock(const QString& json) { Zq8Settings().setValue(SettingsKeys::CurrentPOData, json); }
};

TEST_F(CrossoverBandInfoProviderTest, BandsAreNamedByTheCrossoverTypeElseBand)
{
    ASSERT_TRUE(ClientConfigBuilder::loadTemplates());
    // The provider is built once, before any block is opened. Each call must therefore read the
    // current block afresh, or the later openBlock calls would change nothing.
    const CrossoverBandInfoProvider provider;
    openBlock(R"({"POName": "CrossoverIIR1", ".type": "IIR Mono 2-Way"})");
    EXPECT_EQ(provider.getBandName(1), QStringLiteral("HIGH"));
    EXPECT_EQ(provider.getBandName(2), QStringLiteral("LOW"));
    // Bands count from 1, so in a 2-way type both 3 and 0 are out of range and fall back to
    // "Band", as unreadable JSON and an unknown type do below.
    EXPECT_EQ(provider.getBandName(3), QStringLiteral("Band"));
    EXPECT_EQ(provider.getBandName(0), QStringLiteral("Band"));
    openBlock("not json");
    EXPECT_EQ(provider.getBandName(1), QStringLiteral("Band"));
    openBlock(R"({".type": "No Such Crossover"})");
    EXPECT_EQ(provider.getBandName(1), QStringLiteral("Band"));
}

} // namespace
