// Which of the link's reports supersede each other in the hand-off: records
// of one object, state variable, value form and verb; configuration documents;
// source-name lists. State changes, the login reply, replies and the answers
// to writes never.

#include "link/LinkReport.h"

#include <gtest/gtest.h>

namespace {

// Holds the object and state variable fixed, so that a case differs only in the value, value form
// or verb it passes.
DataFromDevice gain(const QString& value, const QString& valueType = "%", const QString& command = "set")
{
    return DataFromDevice("ZoneGains", "Channel_1_Gain", valueType, value, command);
}

struct SupersedeCase
{
    const char* name;
    LinkReport older;
    LinkReport newer;
    // True when both reports have a key and the two keys are equal.
    bool supersedes;
};

class LinkReportKeyTest : public ::testing::TestWithParam<SupersedeCase>
{};

TEST_P(LinkReportKeyTest, ReportsOfOneKeySupersedeEachOther)
{
    const SupersedeCase& c = GetParam();
    // Both sides must have a key before the keys count, so equal texts alone prove nothing: two
    // "lost" errors are expected not to supersede each other.
    const bool same = c.older.hasKey() && c.newer.hasKey() && c.older.key() == c.newer.key();
    EXPECT_EQ(same, c.supersedes);
    if (same) {
        // Equal keys have to hash alike under one seed, or a hash lookup by key would miss the
        // older report.
        EXPECT_EQ(qHash(c.older.key(), 7), qHash(c.newer.key(), 7));
    }
}

// Pairs expected to supersede differ in content, which shows that the content is no part of the
// key. Several pairs expected not to are identical on both sides, so only a missing key can
// explain the result.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkReportKeyTest,
    ::testing::Values(
        SupersedeCase{"ValuesOfOneStateVariable", LinkReport::record(gain("1")), LinkReport::record(gain("2")), true},
        SupersedeCase{"AnotherValueForm", LinkReport::record(gain("1")), LinkReport::record(gain("1", "")), false},
        SupersedeCase{"AnotherVerb", LinkReport::record(gain("1")), LinkReport::record(gain("1", "%", "subr")), false},
        // Each answer to a write is counted by the control that wrote.
        SupersedeCase{"AnswersToWrites", LinkReport::record(gain("1", "%", "setr")),
                      LinkReport::record(gain("2", "%", "setr")), false},
        SupersedeCase{"Refusals", LinkReport::record(gain("", "%", "error")),
                      LinkReport::record(gain("", "%", "error")), false},
        SupersedeCase{"AnotherStateVariable", LinkReport::record(gain("1")),
                      LinkReport::record(DataFromDevice("ZoneGains", "Channel_2_Gain", "%", "1", "set")), false},
        SupersedeCase{"Documents", LinkReport::homeScreenData("{1}"), LinkReport::homeScreenData("{2}"), true},
        SupersedeCase{"TheLoginReplyStays", LinkReport::homeScreenData("connect logged in as a"),
                      LinkReport::homeScreenData("connect logged in as a"), false},
        SupersedeCase{"SourceNames", LinkReport::sourceNames({"a"}), LinkReport::sourceNames({"b"}), true},
        SupersedeCase{"Errors", LinkReport::error("lost"), LinkReport::error("lost"), false},
        SupersedeCase{"Replies", LinkReport::reconfigResponse("ok"), LinkReport::reconfigResponse("ok"), false},
        SupersedeCase{"ADocumentAndSourceNames", LinkReport::homeScreenData("{1}"), LinkReport::sourceNames({"a"}),
                      false}),
    [](const auto& info) { return info.param.name; });

// A report that keeps its first leaves two in the hand-off, the oldest and the newest of its key;
// a document or name list leaves just the newest.
TEST(LinkReportTest, OnlyDocumentsAndSourceNamesKeepNoFirst)
{
    EXPECT_TRUE(LinkReport::record(gain("1")).keepsFirst());
    EXPECT_FALSE(LinkReport::homeScreenData("{1}").keepsFirst());
    EXPECT_FALSE(LinkReport::sourceNames({"a"}).keepsFirst());
}

TEST(LinkReportTest, CountsTextsAsTwoBytesACharacterAndMessagesAsTheirBytes)
{
    // All five fields count, the verb included: 1 + 2 + 1 + 1 + 3 = 8 characters.
    EXPECT_EQ(LinkReport::record(DataFromDevice("a", "bc", "%", "d", "set")).bytes(), 2 * 8);
    // The path counts along with the names: 3 + 3 + 4 = 10 characters.
    EXPECT_EQ(LinkReport::enums({"one", "two"}, "path").bytes(), 2 * 10);
    // The message is a byte array already, so its 7 bytes are not doubled.
    EXPECT_EQ(LinkReport::homeScreenData("{`a`:1}").bytes(), 7);
    EXPECT_EQ(LinkReport::error("lost").bytes(), 2 * 4);
    EXPECT_EQ(LinkReport::ready().bytes(), 0);
}

} // namespace
