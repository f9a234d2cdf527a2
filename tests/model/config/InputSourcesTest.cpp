/*
 * Checks how the builder names, reads and changes the source behind each input slot of a config.
 * Every test starts from the default config and edits it through the builder or by hand. A refused
 * change shows up as a document that stays equal to its earlier copy.
 */
#include "BuilderTestSupport.h"

namespace {

using InputSources = DefaultConfig;

TEST_F(InputSources, NamesOfTheDefaultRouting)
{
    EXPECT_EQ(builder.inputSourceName(config, 3), "Analog3");
    EXPECT_EQ(builder.inputSourceName(config, 5), "AES2");
    EXPECT_EQ(builder.inputSourceName(config, 0), "");
    EXPECT_EQ(builder.inputSourceName(config, 8), "");
    Json::Value noColumns = config;
    noColumns.removeMember("Columns");
    EXPECT_EQ(builder.inputSourceName(noColumns, 4), "InputSlot4");
}

TEST_F(InputSources, SourceNames)
{
    EXPECT_EQ(builder.sourceName(0), "Analog1");
    EXPECT_EQ(builder.sourceName(14), "OptionCard8");
    EXPECT_EQ(builder.sourceName(15), "");
    EXPECT_EQ(builder.sourceName(-1), "");
}

TEST_F(InputSources, SettingASourceIsCheckedForRange)
{
    const Json::Value before = config;
    // Slots run from 1 to 7 and sources from 0 to 14, so each of these three calls breaks one
    // limit.
    builder.setInputSource(config, 7, 15);
    builder.setInputSource(config, 8, 3);
    builder.setInputSource(config, 0, 3);
    EXPECT_EQ(config, before);
    builder.setInputSource(config, 7, 12);
    EXPECT_EQ(builder.inputSource(config, 7), 12);
    EXPECT_EQ(builder.inputSource(config, 8), -1);
}

TEST_F(InputSources, LookupFailuresReachTheCaller)
{
    config["Columns"] = 3;
    try {
        builder.inputSource(config, 1);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "columns is not an array");
    }
    EXPECT_THROW(builder.setInputSource(config, 1, 2), std::runtime_error);
}

TEST_F(InputSources, SwapOptions)
{
    builder.setInputSource(config, 5, 9);
    // Source 9 now belongs to slot 5: with true it drops out of the choices for slot 2, with false
    // it stays.
    EXPECT_EQ(builder.inputRouterSwapOptions(config, 2, true), (std::vector<int>{1, 7, 8, 10, 11, 12, 13, 14}));
    EXPECT_EQ(builder.inputRouterSwapOptions(config, 2, false), (std::vector<int>{1, 7, 8, 9, 10, 11, 12, 13, 14}));
}

} // namespace
