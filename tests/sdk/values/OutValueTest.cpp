/*
 * Checks a value that carries a display text and a flag for being in use. Default construction
 * gives an unused one, while construction from value and text gives a used one. Copies must keep
 * their content when the source is reassigned or destroyed.
 */
#include "values/OutValue.h"

#include "values/OxaBlock.h"
#include "values/OxaError.h"
#include "values/OxaString.h"

#include <gtest/gtest.h>
#include <memory>

namespace Kst {
namespace {

template <typename T>
class DefaultOutValueTest : public ::testing::Test
{
};

using OutTypes = ::testing::Types<signed char, unsigned char, short, unsigned short, int, unsigned int, float, double,
                                  long long, unsigned long long, OxaString, OxaBlock, OxaError>;
// Runs the default check once per listed type; a type added to the list needs a default
// constructor and operator==.
TYPED_TEST_SUITE(DefaultOutValueTest, OutTypes);

TYPED_TEST(DefaultOutValueTest, IsUnusedWithEmptyTextAndZeroValue)
{
    const OutValue<TypeParam> out;
    const OutValueBase& base = out;
    EXPECT_FALSE(base.isUsed());
    EXPECT_TRUE(base.getText().empty());
    // TypeParam() is zero for the numeric types and the default object for the classes.
    EXPECT_TRUE(out.getValue() == TypeParam());
}

TEST(OutValueTest, ValueAndTextMakeAUsedOutValue)
{
    // Value and text are independent: the number stays -280617 although it is shown as "-inf".
    const OutValue<int> gainBottom(-280617, "-inf");
    EXPECT_TRUE(gainBottom.isUsed());
    EXPECT_EQ(gainBottom.getText(), "-inf");
    EXPECT_EQ(gainBottom.getValue(), -280617);

    const OutValue<float> ratioTop(15.9f, "Out");
    EXPECT_TRUE(ratioTop.isUsed());
    EXPECT_EQ(ratioTop.getText(), "Out");
    EXPECT_FLOAT_EQ(ratioTop.getValue(), 15.9f);
}

TEST(OutValueTest, CopiesOwnTheirTextAndBytes)
{
    OutValue<OxaString> text(OxaString("low"), "Low");
    OutValue<OxaString> textCopy(text);
    text = OutValue<OxaString>(OxaString("other"), "Other");
    EXPECT_EQ(textCopy.getValue(), "low");
    EXPECT_EQ(textCopy.getText(), "Low");
    EXPECT_TRUE(textCopy.isUsed());

    const unsigned char bytes[] = {1, 2, 3};
    auto block = std::make_unique<OutValue<OxaBlock>>(OxaBlock(bytes, 3), "blk");
    const OutValue<OxaBlock> blockCopy(*block);
    // Destroys the source, so a copy that shared its bytes would now point to freed memory.
    block.reset();
    ASSERT_EQ(blockCopy.getValue().size(), 3u);
    EXPECT_EQ(blockCopy.getValue()[2], 3);
    EXPECT_EQ(blockCopy.getText(), "blk");
}

} // namespace
} // namespace Kst
