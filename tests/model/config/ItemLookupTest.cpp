/*
 * Exercises finding, linking and splitting items in the columns of a builder config. A column is a
 * list of items, and an item may cover several rows, so the row of an item depends on the spans of
 * those before it. The tests write a column as JSON, call the builder and then compare the items
 * left in the document. Lookups report trouble by throwing, while linking and splitting answer
 * with a bool.
 */
#include "BuilderTestSupport.h"

namespace {

class ItemLookup : public DefaultConfig
{
protected:
    // Gives the text findItemIndex fails with, which tells a row without an item from a malformed
    // document.
    std::string failure(int column, int row)
    {
        return failureOf([&] { builder.findItemIndex(config, column, row); });
    }
};

TEST_F(ItemLookup, ItemsStartAfterTheSpansAboveThem)
{
    // The spans put the items at rows 1, 3, 4, 5 and 6. Row 2 lies inside the first item, so no
    // item starts there. Indices count from 1, hence row 3 gives index 2, and the null item still
    // takes a row, so item 4 stands at row 5.
    setColumn(7, R"([["Mid_AGC", 2], ["Mid_Gate", 1], ["Mid_Delay", 1], null, ["Mid_Gate", 1]])");
    EXPECT_EQ(failure(7, 2), "no item found at path");
    EXPECT_EQ(builder.findItemIndex(config, 7, 3), 2);
    EXPECT_EQ(builder.itemAt(config, 7, 3), parse(R"(["Mid_Gate", 1])"));
    EXPECT_TRUE(builder.itemAt(config, 7, 5).isNull());
    EXPECT_EQ(builder.itemType(config, 7, 6), "Mid_Gate");
    EXPECT_EQ(builder.itemRow(config, 7, 4), 5);
    EXPECT_EQ(failure(7, 7), "no item found at path");
    EXPECT_EQ(failure(7, 0), "no item found at path");
    EXPECT_EQ(failure(15, 1), "no item found at path");
    EXPECT_EQ(failure(-1, 1), "no item found at path");
}

TEST_F(ItemLookup, MalformedDocumentsFailWithTheirTexts)
{
    setColumn(12, R"([["Out_Limiter", 1], "oops", ["Out_Limiter", 1]])");
    // Reaching row 3 means stepping over the string, which has no span to add. Row 2 is found all
    // the same, because the walk arrives there before it needs that span.
    EXPECT_EQ(failure(12, 3), "bad item at path");
    EXPECT_EQ(builder.findItemIndex(config, 12, 2), 2);

    // A negative span would move the walk backwards, so it counts as a bad item.
    setColumn(12, R"([["Out_Limiter", -5], ["Out_Limiter", 1]])");
    EXPECT_EQ(failure(12, 2), "bad item at path");

    config["Columns"] = "none";
    EXPECT_EQ(failure(1, 1), "columns is not an array");
    // itemRow and column pass the failure on, whereas itemType turns it into an empty string.
    EXPECT_THROW(builder.itemRow(config, 1, 1), BuilderFailure);
    EXPECT_THROW(builder.column(config, 1), BuilderFailure);
    EXPECT_EQ(builder.itemType(config, 1, 1), "");
}

TEST_F(ItemLookup, TypesVariantsAndLinkState)
{
    // The first variant drives three outputs and covers rows 1 to 3, so the second starts at row 4
    // and row 2 has no variant of its own.
    setColumn(8, R"([["Out_CrossoverIIR", "Mono 2-Way with Mono Sub"], ["Out_CrossoverIIR", "Mono Fullrange"],
                     ["Out_CrossoverIIR", "Mono 2-Way"]])");
    EXPECT_EQ(builder.crossoverVariantAt(config, 8, 4), "Mono Fullrange");
    EXPECT_EQ(builder.crossoverVariantAt(config, 8, 2), "");
    EXPECT_EQ(builder.crossoverVariantAt(config, 9, 1), "");
    // Starting at -1 shows that isLinked writes the span even when it answers false. An item whose
    // second element is a variant name does not count as linked, although it covers several rows.
    int span = -1;
    EXPECT_FALSE(builder.isLinked(config, 8, 1, &span));
    EXPECT_EQ(span, 0);

    setColumn(
        12, R"([["Out_Limiter", 2], ["Out_Limiter", 1], ["Out_Limiter", 1], ["Out_Limiter", 1], ["Out_Limiter", 1]])");
    EXPECT_TRUE(builder.isLinked(config, 12, 1, &span));
    EXPECT_EQ(span, 2);
    EXPECT_FALSE(builder.isLinked(config, 12, 2, &span));
    EXPECT_EQ(span, 0);
}

TEST_F(ItemLookup, LinkingOutputEqsMakesTheOrmunType)
{
    setColumn(9, R"([["Out_PEQ_Nd+", 1], ["Out_PEQ_Ormun", 1], ["Out_PEQ_Ormun", 1], ["Out_PEQ_Ormun", 1],
                     ["Out_PEQ_Ormun", 1], ["Out_PEQ_Ormun", 1]])");
    // The linked item takes the Ormun type although the first item was an Nd+. Splitting does not
    // bring the old type back: both halves stay Ormun.
    EXPECT_TRUE(builder.canLinkItems(config, 9, 1, 2));
    ASSERT_TRUE(builder.linkItems(config, 9, 1, 2, true));
    EXPECT_EQ(items(9)[0], parse(R"(["Out_PEQ_Ormun", 2])"));
    EXPECT_EQ(items(9).size(), 5u);
    ASSERT_TRUE(builder.unlinkItem(config, 9, 1, true));
    EXPECT_EQ(items(9)[0], parse(R"(["Out_PEQ_Ormun", 1])"));
    EXPECT_EQ(items(9)[1], parse(R"(["Out_PEQ_Ormun", 1])"));
    EXPECT_EQ(items(9).size(), 6u);
}

TEST_F(ItemLookup, LinkingOverAnotherTypeOrAnEmptySlotFailsAndChangesNothing)
{
    setColumn(
        12,
        R"([["Out_Limiter", 1], ["Out_Delay", 1], ["Out_Limiter", 1], null, ["Out_Limiter", 1], ["Out_Limiter", 1]])");
    // Row 1 would have to swallow a delay and row 3 an empty slot. The comparison with this copy
    // shows that a refused link leaves no partial edit.
    const Json::Value before = config;
    EXPECT_FALSE(builder.canLinkItems(config, 12, 1, 2));
    EXPECT_FALSE(builder.linkItems(config, 12, 1, 2, true));
    EXPECT_FALSE(builder.canLinkItems(config, 12, 3, 2));
    EXPECT_FALSE(builder.linkItems(config, 12, 3, 2, true));
    EXPECT_EQ(config, before);
}

TEST_F(ItemLookup, RowLimits)
{
    // Column 12 has six rows: from row 5 a span of 2 ends at row 6, a span of 3 would end at row
    // 7. Column 3 has three rows, so row 2 takes a span of 2 but not 3.
    EXPECT_TRUE(builder.canLinkItems(config, 12, 5, 2));
    EXPECT_FALSE(builder.canLinkItems(config, 12, 5, 3));
    EXPECT_FALSE(builder.linkItems(config, 12, 5, 3, true));
    EXPECT_TRUE(builder.linkItems(config, 12, 5, 2, true));
    EXPECT_TRUE(builder.canLinkItems(config, 3, 2, 2));
    EXPECT_FALSE(builder.canLinkItems(config, 3, 2, 3));
    EXPECT_FALSE(builder.linkItems(config, 3, 2, 3, true));
    EXPECT_TRUE(builder.linkItems(config, 3, 2, 2, true));
    // canLinkItems refuses these columns outright. That is narrower than linkItems, which does
    // merge crossovers in column 8.
    for (int column : {0, 1, 5, 6, 8, 14})
        EXPECT_FALSE(builder.canLinkItems(config, column, 1, 2)) << column;
    EXPECT_FALSE(builder.canLinkItems(config, 12, 0, 2));
    EXPECT_FALSE(builder.canLinkItems(config, 12, 1, 0));
}

TEST_F(ItemLookup, ShorteningSplitsAndRejoins)
{
    setColumn(3, R"([["In_GEQ", 3]])");
    // The row given up by the shorter span comes back as a single item of the same type, so the
    // column still fills three rows.
    ASSERT_TRUE(builder.linkItems(config, 3, 1, 2, true));
    EXPECT_EQ(items(3), parse(R"([["In_GEQ", 2], ["In_GEQ", 1]])"));
}

TEST_F(ItemLookup, LengtheningSwallowsFollowingItemsOfTheSameType)
{
    setColumn(7,
              R"([["Mid_Compressor", 1], ["Mid_Compressor", 2], ["Mid_Gate", 1], ["Mid_Gate", 1], ["Mid_Gate", 1]])");
    // Row 1 grows to 3 by taking in the next compressor, whose span of 2 fits exactly. The gates
    // behind it keep their rows.
    ASSERT_TRUE(builder.linkItems(config, 7, 1, 3, true));
    EXPECT_EQ(items(7), parse(R"([["Mid_Compressor", 3], ["Mid_Gate", 1], ["Mid_Gate", 1], ["Mid_Gate", 1]])"));
}

TEST_F(ItemLookup, ProtectedAutoEqColumnIsNeverLinkedOrSplit)
{
    // The last argument turns the protection of this column on; with false the same link and split
    // go through.
    EXPECT_FALSE(builder.linkItems(config, 6, 1, 2, true));
    ASSERT_TRUE(builder.linkItems(config, 6, 1, 2, false));
    EXPECT_EQ(items(6)[0], parse(R"(["Mid_AutoEQ", 2])"));
    EXPECT_FALSE(builder.unlinkItem(config, 6, 1, true));
    EXPECT_TRUE(builder.unlinkItem(config, 6, 1, false));
    EXPECT_EQ(items(6).size(), 6u);
}

TEST_F(ItemLookup, SplittingAFourOutputCrossoverResetsItsOutputNames)
{
    setColumn(8, R"([["Out_CrossoverIIR", "Mono 3-Way with Mono Sub"], ["Out_CrossoverIIR", "Mono Fullrange"],
                     ["Out_CrossoverIIR", "Mono Fullrange"]])");
    // The first crossover drives four outputs, so these are the rows whose names the split has to
    // put back to their defaults.
    for (int row = 1; row <= 4; ++row)
        builder.setOutputName(config, row, "Named");
    ASSERT_TRUE(builder.unlinkItem(config, 8, 1, true));
    ASSERT_EQ(items(8).size(), 6u);
    for (Json::ArrayIndex i = 0; i < 6; ++i)
        EXPECT_EQ(items(8)[i], parse(R"(["Out_CrossoverIIR", "Mono Fullrange"])"));
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(builder.outputName(config, row), "Output " + std::to_string(row));
    EXPECT_EQ(builder.outputName(config, 5), "Output 5");
    // The item at row 1 is single by now, so there is nothing left to split.
    EXPECT_FALSE(builder.unlinkItem(config, 8, 1, true));
}

TEST_F(ItemLookup, MergingSingleOutputCrossovers)
{
    ASSERT_TRUE(builder.linkItems(config, 8, 2, 3, true));
    // A merged crossover holds its span as a number instead of a variant name. Three items became
    // one, which leaves 6 - 2 = 4.
    EXPECT_EQ(items(8)[1], parse(R"(["Out_CrossoverIIR", 3])"));
    EXPECT_EQ(items(8).size(), 4u);
}

TEST_F(ItemLookup, SplittingInsideASpanSplitsTheCoveringItemButAnswersNo)
{
    setColumn(13, R"([["Out_Delay", 3], ["Out_Delay", 1], ["Out_Delay", 1], ["Out_Delay", 1]])");
    // Row 2 lies inside the delay that covers rows 1 to 3. That delay is split, taking the column
    // from 4 items to 6, yet the answer is false, so false does not prove that the config is
    // unchanged.
    EXPECT_FALSE(builder.unlinkItem(config, 13, 2, true));
    EXPECT_EQ(items(13).size(), 6u);
    EXPECT_FALSE(builder.unlinkItem(config, 13, 1, true));
}

} // namespace
