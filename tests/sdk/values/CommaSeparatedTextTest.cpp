/*
 * Checks that block bytes are joined as unsigned decimals, with commas between them and none at
 * the ends.
 */
#include "values/ValueTextOperators.h"

#include <gtest/gtest.h>

using namespace Kst;

TEST(CommaSeparatedText, JoinsBytesInDecimal)
{
    const unsigned char bytes[] = {1, 2, 255};
    EXPECT_EQ(commaSeparatedText(OxaBlock(bytes, 3)), "1,2,255");
    EXPECT_EQ(commaSeparatedText(OxaBlock(bytes, 1)), "1");
    EXPECT_EQ(commaSeparatedText(OxaBlock()), "");
}
