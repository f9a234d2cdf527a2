/*
 * Checks how the byte-block classes take a length and print themselves, and how the numeric
 * wrapper classes compare and what they hold by default.
 */
#include "values/OxaBigBlock.h"
#include "values/OxaBlock.h"
#include "values/OxaError.h"
#include "values/OxaPercent.h"
#include "values/OxaUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

using namespace Kst;

TEST(BlockValuesTest, BlockConstructorCountIsSixteenBits)
{
    std::vector<unsigned char> data(70000, 1);
    std::size_t length = data.size();
    // OxaBlock keeps the low 16 bits of the length: 70000 - 65536 = 4464.
    EXPECT_EQ(OxaBlock(data.data(), length).size(), 4464u);
    EXPECT_EQ(OxaBigBlock(data.data(), length).size(), 70000u);
}

TEST(BlockValuesTest, BlockFromTextAndItsTextForm)
{
    OxaBlock block("UNKNOWN");
    EXPECT_EQ(block, OxaBlock(ByteString{85, 78, 75, 78, 79, 87, 78}));
    std::ostringstream out;
    // An empty block prints nothing, so two bars meet. The literal holds a zero byte, hence the
    // explicit length 2.
    out << block << '|' << OxaBlock() << '|' << OxaBigBlock(reinterpret_cast<const unsigned char*>("\x00\xff"), 2);
    EXPECT_EQ(out.str(), "85 78 75 78 79 87 78||0 255");
}

TEST(BlockValuesTest, WrapperComparisons)
{
    const OxaPercent nan(std::nan(""));
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    EXPECT_FALSE(nan < nan || nan > nan || nan <= nan || nan >= nan);
    // Must compare unsigned: as a signed number 0xFFFFFFFF would be -1 and sort below 1.
    EXPECT_TRUE(OxaError(0xFFFFFFFFu) > OxaError(1));
    EXPECT_TRUE(OxaUnits(1.5) <= OxaUnits(1.5));
    EXPECT_EQ(OxaUnits().getValue(), 0.0);
    EXPECT_EQ(OxaPercent().getValue(), 0.0);
    EXPECT_EQ(OxaError().getValue(), 0u);
}
