/*
 * Checks that a second set replaces the first, that getters overwrite the caller's vector, and
 * that the combined list is sorted and holds the shared 3 once.
 */
#include "objects/RecallTable.h"

#include <gtest/gtest.h>

using namespace Kst;

TEST(RecallTableTest, SettingReplacesTheRecall)
{
    RecallTable table;
    table.setMasterRecall(5, {7});
    table.setMasterRecall(5, {3, 1});
    table.setSceneRecall(2, {9, 3});
    std::vector<UWord> ids{42};
    table.getMasterRecall(5, ids);
    EXPECT_EQ((std::vector<UWord>{3, 1}), ids);
    table.getSceneRecall(2, ids);
    EXPECT_EQ((std::vector<UWord>{9, 3}), ids);
    table.getSceneRecall(5, ids);
    EXPECT_TRUE(ids.empty());
    table.getAllNodeIds(ids);
    EXPECT_EQ((std::vector<UWord>{1, 3, 9}), ids);
}
