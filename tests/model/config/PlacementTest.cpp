/*
 * Edits a device configuration slot by slot through the fixture's builder and checks the JSON that
 * results: placing, replacing and clearing items, changing crossover variants, listing the types a
 * slot accepts, and random edits. Tests often shape a column with setColumn, call setItem, then
 * compare columns, single items or output names with literals. Rows count from 1 and are rows, not
 * entries: the number in an item such as ["In_GEQ", 3] is how many rows it covers, and only its
 * first row finds it.
 */
#include "BuilderTestSupport.h"

#include <random>

namespace {

const std::string PlacementIir = "Out_CrossoverIIR";

class Placement : public DefaultConfig
{
protected:
    // Runs the whole configuration through the builder, which catches columns that no longer fit
    // together even where the compared slots look right. A failure is nonfatal and carries the
    // builder's own texts.
    bool builds()
    {
        Json::Value built;
        const bool ok = builder.buildConfig(built, config);
        EXPECT_TRUE(ok) << builder.lastFailure() << builder.lastError();
        return ok;
    }

    // For slots where the query must succeed. A slot expected to fail has to call the builder
    // directly, as LookupFailuresReachTheCaller does.
    std::vector<std::string> available(int column, int row)
    {
        std::vector<std::string> out;
        EXPECT_TRUE(builder.availableItemTypes(config, column, row, out));
        return out;
    }
};

TEST_F(Placement, ClearingSplitsTheItemAndEmptiesTheRow)
{
    // An empty type name clears a slot. Clearing row 1 of this three-row item leaves two items of
    // one row each, not one item of two rows.
    setColumn(3, R"([["In_GEQ", 3]])");
    EXPECT_TRUE(builder.setItem(config, "", "", 3, 1));
    EXPECT_EQ(items(3), parse(R"([null, ["In_GEQ", 1], ["In_GEQ", 1]])"));

    // A row inside a span splits the covering item first.
    setColumn(13, R"([["Out_Delay", 3], ["Out_Delay", 1], ["Out_Delay", 1], ["Out_Delay", 1]])");
    EXPECT_TRUE(builder.setItem(config, "", "", 13, 2));
    EXPECT_EQ(items(13)[0], parse(R"(["Out_Delay", 1])"));
    EXPECT_TRUE(items(13)[1].isNull());
    // The four entries covered 3 + 1 + 1 + 1 = 6 rows. With the span split, each row has an entry
    // of its own.
    EXPECT_EQ(items(13).size(), 6u);
}

TEST_F(Placement, PlacingIntoEmptySlotsAndReplacingTypes)
{
    setColumn(3, R"([null, ["In_GEQ", 1], null])");
    setColumn(1, R"([null, ["In_Mixer"], ["In_Mixer"]])");
    setColumn(13, R"([["Out_Delay", 2], null, ["Out_Delay", 1], ["Out_Delay", 1], ["Out_Delay", 1]])");
    // An item keeps the row count of what it replaces: the limiter at column 13, row 1 takes over
    // the delay's 2. An empty slot gives a count of 1. A variant stands in place of the count, as
    // in the "v" case, and In_Router_In2 gets neither.
    const struct
    {
        const char* type;
        const char* variant;
        int column;
        int row;
        const char* item;
    } cases[] = {
        {"In_Compressor", "", 3, 1, R"(["In_Compressor", 1])"}, {"In_Gate", "v", 3, 3, R"(["In_Gate", "v"])"},
        {"In_Router_In2", "", 1, 1, R"(["In_Router_In2"])"},    {"Out_Limiter", "", 13, 1, R"(["Out_Limiter", 2])"},
        {"Out_Limiter", "", 13, 3, R"(["Out_Limiter", 1])"},    {"In_AGC", "", 3, 2, R"(["In_AGC", 1])"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(builder.setItem(config, c.type, c.variant, c.column, c.row)) << c.type;
        EXPECT_EQ(builder.itemAt(config, c.column, c.row), parse(c.item)) << c.type;
    }
}

TEST_F(Placement, LookupFailuresReachTheCaller)
{
    setColumn(13, R"([["Out_Delay", 2], ["Out_Delay", 1], ["Out_Delay", 1], ["Out_Delay", 1], ["Out_Delay", 1]])");
    // Row 2 is the second row of the two-row delay, so no item starts there, and placing a type
    // does not split a span as clearing does. The column covers 2 + 1 + 1 + 1 + 1 = 6 rows, so row
    // 7 is past its end.
    EXPECT_EQ(failureOf([&] { builder.setItem(config, "Out_Limiter", "", 13, 2); }), "no item found at path");
    EXPECT_EQ(failureOf([&] { builder.setItem(config, "Out_Limiter", "", 13, 7); }), "no item found at path");
    std::vector<std::string> out;
    EXPECT_EQ(failureOf([&] { builder.availableItemTypes(config, 3, 4, out); }), "no item found at path");
    // A column out of range is reported by the return value, not by a failure text.
    EXPECT_FALSE(builder.availableItemTypes(config, -1, 1, out));
}

TEST_F(Placement, AStereoCrossoverTakesFourRowsAndComesBackApart)
{
    const Json::Value original = config;
    auto session = builder.lockSession();
    // The false does not mean a refusal: the crossover is placed, but it now covers a different
    // number of rows. Only the column itself tells the two apart.
    EXPECT_FALSE(builder.setItem(config, PlacementIir, "Stereo 2-Way", 8, 1));
    EXPECT_EQ(items(8), parse(R"([["Out_CrossoverIIR", "Stereo 2-Way"], ["Out_CrossoverIIR", "Mono Fullrange"],
                                  ["Out_CrossoverIIR", "Mono Fullrange"]])"));
    // Four rows of outputs need just two rows of middle items, so rows 3 and 4 of columns 5 to 7
    // are emptied while row 5 stays filled.
    for (int column : {5, 6, 7}) {
        EXPECT_TRUE(builder.itemAt(config, column, 4).isNull()) << column;
        EXPECT_FALSE(builder.itemAt(config, column, 5).isNull()) << column;
    }
    EXPECT_TRUE(builder.itemAt(config, 5, 3).isNull());
    EXPECT_TRUE(builder.itemAt(config, 7, 3).isNull());
    EXPECT_EQ(builder.itemAt(config, 6, 1), parse(R"(["Mid_AutoEQ", 2])"));
    EXPECT_TRUE(builder.itemAt(config, 6, 3).isNull());
    EXPECT_EQ(outputNames(),
              (std::vector<std::string>{"Left High", "Right High", "Left Low", "Right Low", "Output 5", "Output 6"}));
    builds();

    EXPECT_FALSE(builder.setItem(config, PlacementIir, "Mono Fullrange", 8, 1));
    // Everything is back but the middle inserts, which take the column's first type.
    Json::Value expected = original;
    // These rows lost their inserts to the stereo crossover, so the original types cannot return.
    // The row number indexes the JSON directly because element 0 of a column is not a row.
    for (Json::ArrayIndex row : {3u, 4u})
        expected["Columns"][7][row] = parse(R"(["Mid_AGC", 1])");
    EXPECT_EQ(config, expected);
    // The list counts from 0, so this is the fourth output, which was "Right Low" before.
    EXPECT_EQ(outputNames()[3], "Output 4");
    builds();
}

TEST_F(Placement, AnOldLongerCrossoverLeavesSingleCrossoversWithACompleteMiddle)
{
    // This crossover covers rows 2 to 4. The Mono 2-Way placed next takes rows 1 and 2, so it cuts
    // into it, and the leftover rows 3 and 4 must become single crossovers.
    EXPECT_FALSE(builder.setItem(config, PlacementIir, "Mono 3-Way", 8, 2));
    EXPECT_EQ(outputNames()[1], "Mono High");
    EXPECT_TRUE(builder.itemAt(config, 5, 3).isNull());

    EXPECT_FALSE(builder.setItem(config, PlacementIir, "Mono 2-Way", 8, 1));
    EXPECT_EQ(items(8), parse(R"([["Out_CrossoverIIR", "Mono 2-Way"], ["Out_CrossoverIIR", "Mono Fullrange"],
                                  ["Out_CrossoverIIR", "Mono Fullrange"], ["Out_CrossoverIIR", "Mono Fullrange"],
                                  ["Out_CrossoverIIR", "Mono Fullrange"]])"));
    EXPECT_EQ(outputNames(),
              (std::vector<std::string>{"Mono High", "Mono Low", "Output 3", "Output 4", "Output 5", "Output 6"}));
    EXPECT_TRUE(builder.itemAt(config, 5, 2).isNull());
    // Each of these rows now carries a crossover of its own, so each needs an item in all three
    // middle columns.
    for (int row : {3, 4}) {
        EXPECT_EQ(builder.itemAt(config, 5, row), parse(R"(["Mid_Mixer_ABC"])")) << row;
        EXPECT_EQ(builder.itemAt(config, 6, row), parse(R"(["Mid_AutoEQ", 1])")) << row;
        EXPECT_EQ(builder.itemAt(config, 7, row), parse(R"(["Mid_AGC", 1])")) << row;
    }
    builds();
}

TEST_F(Placement, CrossoversThatCannotBePlacedChangeNothing)
{
    const Json::Value original = config;
    // Three rows from row 5 would reach row 7 of a six-row column. Here false does mean refused,
    // which the comparison with the original confirms.
    EXPECT_FALSE(builder.setItem(config, PlacementIir, "Mono 3-Way", 8, 5));
    // No outputs would cover no row at all.
    EXPECT_FALSE(builder.setItem(config, "Out_CrossoverFIR", "Any", 8, 1));
    EXPECT_EQ(config, original);

    EXPECT_EQ(failureOf([&] { builder.setItem(config, PlacementIir, "Mono 9-Way", 8, 1); }),
              "unsupported crossoverSecondaryType");
    EXPECT_EQ(failureOf([&] { builder.setItem(config, "Out_Limiter", "x", 8, 1); }), "");
    // Written straight into the JSON to get an entry in the crossover column that is not a
    // crossover. Placing a crossover over it must leave the configuration alone.
    config["Columns"][8][1] = parse(R"(["Out_Limiter", 1])");
    const Json::Value notACrossover = config;
    EXPECT_EQ(failureOf([&] { builder.setItem(config, PlacementIir, "Mono 2-Way", 8, 1); }), "");
    EXPECT_EQ(config, notACrossover);
}

TEST_F(Placement, SameSizeCrossoverChangeAnswersTrue)
{
    EXPECT_FALSE(builder.setItem(config, PlacementIir, "Mono 2-Way", 8, 3));
    // Both variants cover rows 3 and 4, so no other row is affected and the answer is true. The
    // placement before it grew from one row to two and answered false.
    EXPECT_TRUE(builder.setItem(config, PlacementIir, "Mono Fullrange with Mono Sub", 8, 3));
    EXPECT_EQ(builder.crossoverVariantAt(config, 8, 3), "Mono Fullrange with Mono Sub");
    EXPECT_EQ(outputNames()[2], "Mono Main");
    EXPECT_EQ(outputNames()[3], "Mono Sub");
    builds();
}

TEST_F(Placement, InputInsertsDoNotOfferWhatTheOtherHoldsOnTheirRows)
{
    const std::vector<std::string> inserts = {"In_AGC",  "In_Delay", "In_Compressor",      "In_GEQ",
                                              "In_Gate", "In_PEQ",   "In_SubharmonicSynth"};
    // Keeps the order of the full list, because the results are compared position by position.
    auto without = [&](std::initializer_list<const char*> taken) {
        std::vector<std::string> out;
        for (const std::string& type : inserts) {
            if (std::find(taken.begin(), taken.end(), type) == taken.end())
                out.push_back(type);
        }
        return out;
    };

    setColumn(4, R"([["In_PEQ", 3]])");
    EXPECT_EQ(available(3, 1), without({"In_PEQ"}));
    EXPECT_EQ(available(3, 3), without({"In_PEQ"}));

    setColumn(3, R"([["In_AGC", 2], ["In_Gate", 1]])");
    setColumn(4, R"([["In_Delay", 1], ["In_GEQ", 1], ["In_Compressor", 1]])");
    // Row 2 lies inside the two-row In_AGC of column 3, so that type is taken although its item
    // starts on row 1.
    EXPECT_EQ(available(4, 2), without({"In_AGC"}));
    // The slot spans rows 1 and 2 and so meets both In_Delay and In_GEQ. Its own type, In_AGC,
    // stays on offer.
    EXPECT_EQ(available(3, 1), without({"In_Delay", "In_GEQ"}));
    EXPECT_EQ(available(3, 3), without({"In_Compressor"}));

    setColumn(4, R"([null, null, null])");
    EXPECT_EQ(available(3, 1), inserts);
}

TEST_F(Placement, OtherColumnsOfferTheirSlotsInOrder)
{
    // Vectors compare by position, so the order of the offered types is fixed here too. For the
    // long list of column 5 only its length and last entry are checked.
    EXPECT_EQ(available(8, 2), (std::vector<std::string>{"Out_CrossoverZq8", "Out_CrossoverIIR", "Out_CrossoverFIR"}));
    EXPECT_EQ(available(5, 6).size(), 22u);
    EXPECT_EQ(available(5, 6).back(), "Mid_Mixer_ABC");
    EXPECT_EQ(available(9, 1), (std::vector<std::string>{"Out_PEQ_Nd+", "Out_PEQ_Ormun"}));
}

TEST_F(Placement, RandomEditsRepeatWithTheirSeed)
{
    Json::Value again = config;
    // Equal seeds and equal starting configurations must give equal edits. A draw from some other
    // random source would break this.
    std::mt19937 first(7);
    std::mt19937 second(7);
    builder.applyRandomEdits(config, 40, first);
    builder.applyRandomEdits(again, 40, second);
    EXPECT_EQ(config, again);
    // Without this check the comparison above would also pass if no edit had been made.
    EXPECT_NE(config, builder.defaultConfig());
    builds();

    Json::Value untouched = builder.defaultConfig();
    builder.applyRandomEdits(untouched, 0, first);
    EXPECT_EQ(untouched, builder.defaultConfig());
}

TEST_F(Placement, RandomEditsEndWhereNothingCanBeEdited)
{
    for (int column : {1, 2, 3, 4})
        setColumn(column, "[null, null, null]");
    for (int column : {5, 7, 8, 9, 12, 13})
        setColumn(column, "[null, null, null, null, null, null]");
    const Json::Value empty = config;
    std::mt19937 random(1);
    // With these columns empty the call must return and leave the configuration alone, not go on
    // looking for a slot to edit.
    builder.applyRandomEdits(config, 5, random);
    EXPECT_EQ(config, empty);
}

} // namespace
