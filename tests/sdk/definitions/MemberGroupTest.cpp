/*
 * Checks how member groups repeat their children while stepping the id and index bases and
 * composing a name for each repetition. The tests build a small tree of groups, conditions and
 * recording leaves, expand it from the root and compare the log that the leaves filled. Ids and a
 * shared name context are handed down from level to level, so an entry shows the combined effect
 * of the enclosing groups.
 */
#include "DefinitionTestSupport.h"

#include "definitions/IfDefinition.h"
#include "definitions/MemberGroup.h"
#include "definitions/OxaObjectStructure.h"

#include "support/HandOver.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Kst;
using DefinitionTest::Expansion;
using DefinitionTest::RecordingMember;

namespace {

std::vector<OxaString> namesOf(const std::vector<Expansion>& log)
{
    std::vector<OxaString> names;
    for (const Expansion& e : log)
        names.push_back(e.name);
    return names;
}

// The optional pair steps svIdBase; the other three running numbers start at 0 and step by 1.
std::unique_ptr<MemberGroup> group(int kind, const OxaString& name, int count, StartDelta sv = StartDelta(0, 1))
{
    return std::make_unique<MemberGroup>(kind, 0, name, count, sv, StartDelta(0, 1), StartDelta(0, 1),
                                         StartDelta(0, 1));
}

// Holds what one expansion needs. Tests declare it before their members, so the log is still there
// when the leaves that refer to it are destroyed. run starts with default ids and an empty name
// context, and has conditions evaluated.
struct Expand
{
    OxaObjectStructure structure;
    std::vector<Expansion> log;

    void run(StructureMember& member)
    {
        MemberInfo info;
        member.instantiate(structure, MemberIds(), info, true);
    }
};

} // namespace

// The start is added once and the step per repetition, so the ids are 100, 110, 120 and 130, while
// the numbers in the names begin at 1.
TEST(MemberGroupTest, PerChannelStepsIdsAndNumbersNames)
{
    Expand expand;
    std::unique_ptr<MemberGroup> channels(group(MemberGroup::PerChannel, "Channel", 4, StartDelta(100, 10)));
    channels->addChild(std::make_unique<RecordingMember>(expand.log, "Gain"));
    expand.run(*channels);

    ASSERT_EQ(4u, expand.log.size());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(100 + 10 * i, expand.log[i].ids.svIdBase);
        EXPECT_EQ("Channel_" + std::to_string(i + 1) + "_Gain", expand.log[i].name);
    }
}

// Different bases, starts and steps expose any mix-up between the four numbers. The second
// repetition adds start and one step to the incoming base, giving 1003, 2007, 3011 and 4015. A
// Loop puts its number behind the leaf and leaves out its own name, hence X_2 and not N_2_X.
TEST(MemberGroupTest, EveryRunningNumberHasItsOwnStartAndStep)
{
    Expand expand;
    std::unique_ptr<MemberGroup> loop = std::make_unique<MemberGroup>(
        MemberGroup::Loop, 0, "N", 2, StartDelta(1, 2), StartDelta(3, 4), StartDelta(5, 6), StartDelta(7, 8));
    loop->addChild(std::make_unique<RecordingMember>(expand.log, "X"));
    MemberInfo info;
    MemberIds ids;
    ids.svIdBase = 1000;
    ids.daIdBase = 2000;
    ids.indexX = 3000;
    ids.indexY = 4000;
    loop->instantiate(expand.structure, ids, info, true);
    ASSERT_EQ(2u, expand.log.size());
    const MemberIds& second = expand.log[1].ids;
    EXPECT_EQ(1000 + 1 + 2, second.svIdBase);
    EXPECT_EQ(2000 + 3 + 4, second.daIdBase);
    EXPECT_EQ(3000 + 5 + 6, second.indexX);
    EXPECT_EQ(4000 + 7 + 8, second.indexY);
    EXPECT_EQ("X_2", expand.log[1].name);
}

// A single slot needs no suffix, and the counts 2, 3 and 6 have their own sets of position names
// behind the leaf. With 9 slots the names fall back to group name and number in front of it.
TEST(MemberGroupTest, SlotNamesFollowTheCount)
{
    struct Case
    {
        int count;
        std::vector<OxaString> names;
    };
    const Case cases[] = {
        {1, {"Gain"}},
        {2, {"Gain_L", "Gain_R"}},
        {3, {"Gain_L", "Gain_R", "Gain_Sub"}},
        {6, {"Gain_Front L", "Gain_Front R", "Gain_Center", "Gain_Back L", "Gain_Back R", "Gain_Sub"}},
        {9,
         {"Slot_1_Gain", "Slot_2_Gain", "Slot_3_Gain", "Slot_4_Gain", "Slot_5_Gain", "Slot_6_Gain", "Slot_7_Gain",
          "Slot_8_Gain", "Slot_9_Gain"}},
    };
    for (const Case& c : cases) {
        Expand expand;
        std::unique_ptr<MemberGroup> slots(group(MemberGroup::PerSlot, "Slot", c.count));
        slots->addChild(std::make_unique<RecordingMember>(expand.log, "Gain"));
        expand.run(*slots);
        EXPECT_EQ(c.names, namesOf(expand.log)) << c.count;
    }
}

TEST(MemberGroupTest, EnumsPickTheSegmentOfTheCount)
{
    struct Case
    {
        int count;
        std::vector<OxaString> names;
    };
    const Case cases[] = {
        {0, {}},
        {1, {"Gain_Mono"}},
        {2, {"Gain_L", "Gain_R"}},
        {3, {"Gain_L", "Gain_C", "Gain_R"}},
        // Fewer segments than the count: the last one, and names run out.
        {4, {"Gain_L", "Gain_C", "Gain_R", "Gain"}},
    };
    for (const Case& c : cases) {
        Expand expand;
        std::unique_ptr<MemberGroup> channels(group(MemberGroup::PerChannel, "Chan", c.count));
        // The bar separates the segments, one per count, and the comma separates the names within
        // a segment. A count of 2 picks L,R; a count of 4 falls back to L,C,R, so the fourth
        // repetition gets no suffix.
        channels->setEnums("Mono|L,R|L,C,R");
        channels->addChild(std::make_unique<RecordingMember>(expand.log, "Gain"));
        expand.run(*channels);
        EXPECT_EQ(c.names, namesOf(expand.log)) << c.count;
    }
}

// The space text goes between group name and number, the delimiter between group and leaf. With an
// empty space, a dash and start number 0 this gives Chan0-Gain.
TEST(MemberGroupTest, StartNumberSpaceAndDelimiterShapeTheNames)
{
    Expand expand;
    std::unique_ptr<MemberGroup> channels(group(MemberGroup::PerChannel, "Chan", 2));
    channels->setStartNumber(0);
    channels->setSpace("");
    channels->setDelimiter("-");
    channels->addChild(std::make_unique<RecordingMember>(expand.log, "Gain"));
    expand.run(*channels);
    EXPECT_EQ((std::vector<OxaString>{"Chan0-Gain", "Chan1-Gain"}), namesOf(expand.log));
}

// Scripts read the repetition number through the group's name. Before any expansion it is the
// start number, here 0, given as Float64. The name is case-sensitive, and an unknown one yields a
// text instead of an exception.
TEST(MemberGroupTest, GroupNameIsItsRepetitionNumber)
{
    std::unique_ptr<MemberGroup> channels(group(MemberGroup::PerChannel, "Chan", 3));
    channels->setStartNumber(0);
    EXPECT_TRUE(channels->hasVariable("Chan"));
    EXPECT_FALSE(channels->hasVariable("chan"));
    EXPECT_EQ(OxaType::Float64, channels->getVariable("Chan").getType());
    EXPECT_DOUBLE_EQ(0.0, channels->getVariable("Chan").toDouble());
    EXPECT_EQ("Variable Not Found!", channels->getVariable("Other").toString());
}

TEST(MemberGroupTest, NestedGroupsAddTheirOffsets)
{
    Expand expand;
    std::unique_ptr<MemberGroup> outer(group(MemberGroup::PerChannel, "Output", 2, StartDelta(0, 100)));
    auto ownedInner = group(MemberGroup::PerBand, "Input", 2, StartDelta(10, 1));
    MemberGroup* inner = ownedInner.get();
    inner->addChild(std::make_unique<RecordingMember>(expand.log, "Gain"));
    outer->addChild(std::move(ownedInner));
    expand.run(*outer);
    ASSERT_EQ(4u, expand.log.size());
    // The last entry is the second repetition on both levels: the outer group adds 0 + 100 and the
    // inner one 10 + 1, which makes 111.
    EXPECT_EQ(111, expand.log[3].ids.svIdBase);
    EXPECT_EQ("Output_2_Input_2_Gain", expand.log[3].name);
}

// A count given as a script can go wrong in two ways, by being negative or by not parsing. Both
// end as a count of 0, with no child expanded and no exception.
TEST(MemberGroupTest, NegativeOrFailingCountMeansNoRepetition)
{
    for (const char* script : {"-3", "not a count("}) {
        Expand expand;
        std::unique_ptr<MemberGroup> loop = std::make_unique<MemberGroup>(
            MemberGroup::Loop, 0, "N", script, StartDelta(), StartDelta(), StartDelta(), StartDelta());
        loop->addChild(std::make_unique<RecordingMember>(expand.log, "Gain"));
        testing::internal::CaptureStdout();
        expand.run(*loop);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(expand.log.empty()) << script;
        EXPECT_EQ(0, loop->getCount()) << script;
    }
}

// An empty condition counts as true, so of the three cases only the text 0 keeps the child out.
TEST(MemberGroupTest, IfIncludesItsChildrenOnlyWhenItsConditionHolds)
{
    for (const char* condition : {"0", "1", ""}) {
        Expand expand;
        IfDefinition test(condition);
        test.addChild(std::make_unique<RecordingMember>(expand.log, "Gain"));
        expand.run(test);
        EXPECT_EQ(OxaString(condition) == "0" ? 0u : 1u, expand.log.size()) << condition;
    }
}

TEST(MemberGroupTest, AZeroConditionSuppressesTheWholeSubtree)
{
    Expand expand;
    std::unique_ptr<MemberGroup> channels(group(MemberGroup::PerChannel, "Chan", 2));
    channels->setCondition("0");
    channels->addChild(std::make_unique<RecordingMember>(expand.log, "Gain"));
    expand.run(*channels);
    EXPECT_TRUE(expand.log.empty());
}

// The question is answered by walking up through the parents, so the If between leaf and group
// does not hide the group. The kind has to match: the leaf inside the PerBand group is not in a
// PerChannel one.
TEST(MemberGroupTest, IsInGroupOfKindLooksThroughIf)
{
    std::vector<Expansion> log;
    OxaObjectStructure structure;
    auto ownedTop = std::make_unique<RecordingMember>(log, "Top");
    RecordingMember* top = ownedTop.get();
    structure.addChild(std::move(ownedTop));
    MemberGroup* bands = KstTest::addChild(structure, group(MemberGroup::PerBand, "Band", 2));
    auto ownedTest = std::make_unique<IfDefinition>("1");
    IfDefinition* test = ownedTest.get();
    bands->addChild(std::move(ownedTest));
    auto ownedInner = std::make_unique<RecordingMember>(log, "Inner");
    RecordingMember* inner = ownedInner.get();
    test->addChild(std::move(ownedInner));

    EXPECT_FALSE(top->isInGroupOfKind(MemberGroup::PerBand));
    EXPECT_TRUE(inner->isInGroupOfKind(MemberGroup::PerBand));
    EXPECT_FALSE(inner->isInGroupOfKind(MemberGroup::PerChannel));
}

// The condition holds in the second of three repetitions alone, so the names carry Chan_2. The
// inner count is worked out at that moment as 2 * 2 = 4, which gives four taps. Gain comes first
// because children are expanded in the order they were added.
TEST(MemberGroupTest, ScriptsSeeTheRepetitionOfEnclosingGroups)
{
    Expand expand;
    std::unique_ptr<MemberGroup> channels(group(MemberGroup::PerChannel, "Chan", 3));
    auto ownedTest = std::make_unique<IfDefinition>("Chan == 2");
    IfDefinition* test = ownedTest.get();
    test->addChild(std::make_unique<RecordingMember>(expand.log, "Gain"));
    channels->addChild(std::move(ownedTest));
    auto ownedInner = std::make_unique<MemberGroup>(MemberGroup::Loop, 0, "N", "Chan * 2", StartDelta(), StartDelta(),
                                                    StartDelta(), StartDelta());
    MemberGroup* inner = ownedInner.get();
    inner->addChild(std::make_unique<RecordingMember>(expand.log, "Tap"));
    test->addChild(std::move(ownedInner));
    expand.run(*channels);
    EXPECT_EQ((std::vector<OxaString>{"Chan_2_Gain", "Chan_2_Tap_1", "Chan_2_Tap_2", "Chan_2_Tap_3", "Chan_2_Tap_4"}),
              namesOf(expand.log));
}
