/*
 * Checks the tree of structure members by itself, without a live object: variables, numbering, the
 * byte form, conditions and the text of failures. Trees are built by moving a unique_ptr into
 * addChild; a raw pointer taken beforehand keeps the child reachable, because the parent owns it
 * from then on. The stream tests work in both directions, from a tree into bytes and from
 * hand-made bytes back into a member. The condition and failure tests compare complete messages,
 * so their wording and line order are fixed here too.
 */
#include "DefinitionTestSupport.h"

#include "base/Exceptions.h"
#include "definitions/EnumDefinition.h"
#include "definitions/IfDefinition.h"
#include "definitions/MemberGroup.h"
#include "definitions/OxaObjectDefinition.h"
#include "definitions/OxaObjectStructure.h"
#include "definitions/StructureMemberStream.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Kst;
using DefinitionTest::CountedMember;
using DefinitionTest::Expansion;
using DefinitionTest::RecordingMember;
using DefinitionTest::VersionedStream;

// A missing variable is answered with a message text instead of an exception, so a caller that
// must tell the two apart has to ask hasVariable first. A member that was never added to a parent
// has a null parent context.
TEST(StructureMemberTest, DefaultVariableAnswer)
{
    IfDefinition member;
    EXPECT_FALSE(member.hasVariable("x"));
    EXPECT_EQ("Variable Not Found!", member.getVariable("x").getValue<OxaString>());
    EXPECT_EQ(nullptr, member.getParentContext());
}

TEST(StructureMemberTest, VariablesAreSetFoundAndReplaced)
{
    IfDefinition member;
    member.setVariable("Gain", OxaValue(1.5));
    member.setVariable("Gain", OxaValue(2.5));
    EXPECT_DOUBLE_EQ(2.5, member.findVariable("Gain", OxaValue(0.0)).toDouble());
    EXPECT_EQ(7, member.findVariable("Other", OxaValue(7)).getValue<int>());
    // Two calls with the same name leave one entry holding the last value, 2.5. The lookup of
    // Other handed back its fallback 7 without storing it, otherwise the count would be 2 here.
    EXPECT_EQ(1u, member.variables().size());
}

TEST(StructureMemberTest, ChildrenAskTheirParentForNames)
{
    IfDefinition parent;
    auto ownedChild = std::make_unique<IfDefinition>();
    IfDefinition* child = ownedChild.get();
    parent.addChild(std::move(ownedChild));
    EXPECT_EQ(&parent, child->getParent());
    // An IfDefinition serves as the context of its own children, so parent and parent context are
    // the same pointer here.
    EXPECT_EQ(&parent, child->getParentContext());
}

// Numbers are given depth first, a member before its children. Only the CountedMember nodes use
// one up; the group, the IfDefinition and the RecordingMember pass the counter on unchanged, yet
// the walk still goes down through the group and the IfDefinition.
TEST(StructureMemberTest, DefinitionsAreNumberedInDocumentOrder)
{
    OxaObjectStructure structure;
    std::vector<Expansion> log;
    auto ownedFirst = std::make_unique<CountedMember>();
    CountedMember* first = ownedFirst.get();
    structure.addChild(std::move(ownedFirst));
    auto ownedGroup = std::make_unique<MemberGroup>();
    MemberGroup* group = ownedGroup.get();
    structure.addChild(std::move(ownedGroup));
    auto ownedTest = std::make_unique<IfDefinition>();
    IfDefinition* test = ownedTest.get();
    group->addChild(std::move(ownedTest));
    auto ownedSecond = std::make_unique<CountedMember>();
    CountedMember* second = ownedSecond.get();
    test->addChild(std::move(ownedSecond));
    auto ownedNested = std::make_unique<CountedMember>();
    CountedMember* nested = ownedNested.get();
    // The nested member sits inside second, so it must get 3 before third, which is a later child
    // of the root and gets 4.
    second->addChild(std::move(ownedNested));
    group->addChild(std::make_unique<RecordingMember>(log, "NotCounted"));
    auto ownedThird = std::make_unique<CountedMember>();
    CountedMember* third = ownedThird.get();
    structure.addChild(std::move(ownedThird));

    // The counter is passed by reference and holds the next free number afterwards. Starting at 1
    // with four counted members it ends at 5, which is why looking up index 5 below finds nothing.
    int counter = 1;
    structure.assignIndex(nullptr, counter);
    EXPECT_EQ(1, first->getIndex());
    EXPECT_EQ(2, second->getIndex());
    EXPECT_EQ(3, nested->getIndex());
    EXPECT_EQ(4, third->getIndex());
    EXPECT_EQ(5, counter);
    EXPECT_EQ(nested, structure.findByIndex(3));
    EXPECT_EQ(nullptr, structure.findByIndex(5));
}

// Writes a tree, clones it and writes the clone. Equal bytes show that the clone lost nothing the
// stream holds, but a field missing from the stream would go unnoticed that way, so the single
// fields are compared afterwards as well.
TEST(StructureMemberTest, TreeRoundTripKeepsEverything)
{
    OxaObjectStructure structure;
    structure.setLocation("IN FILE : gain.xml");
    structure.setVariable("Colour", OxaValue(OxaString("blue")));
    // The start and step numbers all differ, so a pair read back in the wrong order shows up:
    // getIndexY must return the last pair, with step 7.
    auto ownedGroup = std::make_unique<MemberGroup>(MemberGroup::PerSlot, 3, "Slot", "NumSlots", StartDelta(100, 10),
                                                    StartDelta(2, 3), StartDelta(4, 5), StartDelta(6, 7));
    MemberGroup* group = ownedGroup.get();
    group->setEnums("Mono|L,R");
    group->setStartNumber(0);
    group->setSpace("-");
    group->setDelimiter("+");
    group->setCondition("HasSlots");
    group->setLocation("@ LINE : 7");
    structure.addChild(std::move(ownedGroup));
    auto ownedTest = std::make_unique<IfDefinition>("Mode == 2");
    IfDefinition* test = ownedTest.get();
    test->setLocation("@ LINE : 8");
    group->addChild(std::move(ownedTest));
    auto ownedText = std::make_unique<EnumDefinition>("Off", false);
    EnumDefinition* text = ownedText.get();
    // A variable on a leaf three levels down shows that variables are stored per member and not
    // just for the root.
    text->setVariable("Weight", OxaValue(3));
    test->addChild(std::move(ownedText));
    test->addChild(std::make_unique<EnumDefinition>("Name .. 1", true));
    structure.addChild(std::make_unique<OxaObjectDefinition>(1704, "Meter"));

    OxaMemoryStream first;
    structure.writeTo(first);
    std::unique_ptr<OxaObjectStructure> copy(structure.clone());
    OxaMemoryStream second;
    copy->writeTo(second);
    EXPECT_EQ(first.getBytes(), second.getBytes());

    EXPECT_EQ("IN FILE : gain.xml", copy->getLocation());
    EXPECT_EQ("blue", copy->findVariable("Colour", OxaValue(0)).toString());
    // The size is asserted, not just expected, because the next lines index into the list and
    // would read past its end if a child were missing.
    ASSERT_EQ(2u, copy->getChildren().size());
    // The cast succeeds only if reading built the concrete class again from the type code, not
    // merely some member with the same base fields.
    const MemberGroup* readGroup = dynamic_cast<const MemberGroup*>(copy->getChildren()[0]);
    ASSERT_NE(nullptr, readGroup);
    EXPECT_EQ(MemberGroup::PerSlot, readGroup->getKind());
    EXPECT_EQ(3, readGroup->getId());
    EXPECT_EQ("Slot", readGroup->getName());
    EXPECT_EQ("NumSlots", readGroup->getCountScript());
    EXPECT_EQ(100u, readGroup->getSvId().start);
    EXPECT_EQ(10u, readGroup->getSvId().step);
    EXPECT_EQ(7u, readGroup->getIndexY().step);
    EXPECT_TRUE(readGroup->hasEnums());
    EXPECT_EQ("Mono|L,R", readGroup->getEnums());
    EXPECT_EQ(0, readGroup->getStartNumber());
    EXPECT_EQ("-", readGroup->getSpace());
    EXPECT_EQ("+", readGroup->getDelimiter());
    EXPECT_EQ("HasSlots", readGroup->getCondition());
    EXPECT_EQ("@ LINE : 7", readGroup->getLocation());
    ASSERT_EQ(1u, readGroup->getChildren().size());
    const StructureMember* readIf = readGroup->getChildren()[0];
    EXPECT_EQ(MemberType::If, readIf->getType());
    EXPECT_EQ("Mode == 2", readIf->getCondition());
    ASSERT_EQ(2u, readIf->getChildren().size());
    const EnumDefinition* readEnum = dynamic_cast<const EnumDefinition*>(readIf->getChildren()[1]);
    ASSERT_NE(nullptr, readEnum);
    EXPECT_EQ("Name .. 1", readEnum->getText());
    EXPECT_TRUE(readEnum->isScript());
    EXPECT_EQ(3, readIf->getChildren()[0]->findVariable("Weight", OxaValue(0)).getValue<int>());
    const OxaObjectDefinition* readObject = dynamic_cast<const OxaObjectDefinition*>(copy->getChildren()[1]);
    ASSERT_NE(nullptr, readObject);
    EXPECT_EQ(1704, readObject->getClassId());
    EXPECT_EQ("Meter", readObject->getName());
}

TEST(StructureMemberTest, MemberStreamFormStartsWithTypeAndBase)
{
    EnumDefinition text("On", false);
    OxaMemoryStream stream;
    writeStructureMember(stream, text);
    // Numbers are four bytes, highest first, and a string is its length followed by its characters
    // with no terminator. The part shared by all members comes first and the fields of the class
    // last, so reordering either breaks stored streams. This member takes 27 bytes: five numbers
    // of 4, then 4 + 2 for the text and 1 for the flag.
    const std::vector<UByte> expected = {
        0, 0, 0, 16, // type code
        0, 0, 0, 0, // no variables
        0, 0, 0, 0, // empty condition
        0, 0, 0, 0, // empty location
        0, 0, 0, 0, // no children
        0, 0, 0, 2,  'O', 'n', // text
        0, // not a script
    };
    EXPECT_EQ(expected, stream.getBytes());
}

TEST(StructureMemberTest, UnknownTypeCodesAreStreamErrors)
{
    // Each stream holds nothing but the code. Code 21 is the one RecordingMember writes in the
    // next test, so a member can be writable and still not be readable.
    for (ULong code : {0u, 21u, 3u, 99u}) {
        OxaMemoryStream stream;
        stream.writeULong(code);
        EXPECT_THROW(readStructureMember(stream), OxaStreamReadException) << code;
    }
}

// For such a code writeStructureMember stops after the four bytes of the type: no variables,
// condition, location, children or own fields follow.
TEST(StructureMemberTest, CodesAbove20AreWrittenAlone)
{
    std::vector<Expansion> log;
    RecordingMember member(log, "x");
    OxaMemoryStream stream;
    writeStructureMember(stream, member);
    EXPECT_EQ((std::vector<UByte>{0, 0, 0, 21}), stream.getBytes());
}

// Builds older streams by cutting pieces out of a current one, so the test depends on the field
// order: variables, condition, location, children, then the group's own fields with space and
// delimiter at the very end.
TEST(StructureMemberTest, OldStreamsCarryNoLocationAndNoSeparators)
{
    MemberGroup group;
    group.setLocation("@ LINE : 3");
    group.setSpace("-");
    OxaMemoryStream current;
    // Calling write directly leaves out the type code that writeStructureMember puts in front, so
    // the bytes start with the variable count.
    group.write(current);
    std::vector<UByte> bytes = current.getBytes();

    // Version 2: the same member without its location field.
    VersionedStream version2(2);
    // Two zero numbers: no variables and an empty condition, the same eight bytes the current
    // stream begins with.
    const std::vector<UByte> head = {0, 0, 0, 0, 0, 0, 0, 0};
    version2.writeBytes(head.data(), static_cast<ULong>(head.size()));
    // Skips the eight head bytes, the length of the location and its text. With the ten characters
    // used here that is 8 + 4 + 10 = 22.
    const std::size_t afterLocation = 8 + 4 + OxaString("@ LINE : 3").size();
    version2.writeBytes(bytes.data() + afterLocation, static_cast<ULong>(bytes.size() - afterLocation));
    MemberGroup fromVersion2;
    fromVersion2.read(version2);
    EXPECT_EQ("", fromVersion2.getLocation());
    EXPECT_EQ("-", fromVersion2.getSpace());

    // Version 1: no space and delimiter either; the defaults stay.
    VersionedStream version1(1);
    // Space and delimiter are one character each, so each takes a four byte length plus one byte,
    // 10 bytes together. A longer separator set above would need this number changed.
    const std::size_t separators = 2 * (4 + 1);
    version1.writeBytes(head.data(), static_cast<ULong>(head.size()));
    version1.writeBytes(bytes.data() + afterLocation, static_cast<ULong>(bytes.size() - afterLocation - separators));
    MemberGroup fromVersion1;
    fromVersion1.read(version1);
    EXPECT_EQ("_", fromVersion1.getSpace());
    EXPECT_EQ("_", fromVersion1.getDelimiter());
    // Reading must stop exactly at the end. Fewer bytes consumed would mean a field was skipped
    // that version 1 does have.
    EXPECT_EQ(version1.size(), version1.getReadPosition());
}

// The argument says whether to evaluate the condition now. With false the last result is returned,
// and that is true before the first evaluation, so even the condition 0 counts as met until it has
// been evaluated. An empty condition evaluates to true.
TEST(StructureMemberTest, ConditionResultIsKeptUntilEvaluatedAgain)
{
    IfDefinition member("0");
    EXPECT_TRUE(member.isConditionTrue(false));
    EXPECT_FALSE(member.isConditionTrue(true));
    EXPECT_FALSE(member.isConditionTrue(false));
    member.setCondition("");
    EXPECT_TRUE(member.isConditionTrue(true));
}

TEST(StructureMemberTest, FailingExpressionKeepsItsDefaultAndIsReportedOnce)
{
    IfDefinition member("this is not lua (");
    member.setLocation("@ LINE : 12");
    // Both evaluations run under one capture, so the single line compared below proves that the
    // second failure printed nothing. The result stays true each time, which means a broken
    // condition keeps its member in.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(member.isConditionTrue(true));
    EXPECT_TRUE(member.isConditionTrue(true));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ("Expression failed: this is not lua ( @ LINE : 12\n", output);
}

// An exception climbs from the failing member to the root, and each level adds its own location on
// a new line. The innermost location therefore comes first and the file name last.
TEST(StructureMemberTest, FailuresCarryOneLocationLinePerLevel)
{
    class FailingMember : public RecordingMember
    {
    public:
        using RecordingMember::RecordingMember;
        void instantiate(OxaObjectStructure&, MemberIds, MemberInfo&, bool) override { throw KstException("It broke"); }
    };
    std::vector<Expansion> log;
    OxaObjectStructure structure;
    structure.setLocation("IN FILE : broken.xml");
    // A count of 1 runs the loop body once, so the failing member is reached and the group adds
    // its line a single time.
    auto ownedGroup = std::make_unique<MemberGroup>(MemberGroup::Loop, 0, "N", 1, StartDelta(), StartDelta(),
                                                    StartDelta(), StartDelta());
    MemberGroup* group = ownedGroup.get();
    group->setLocation("@ LINE : 4");
    structure.addChild(std::move(ownedGroup));
    auto ownedTest = std::make_unique<IfDefinition>();
    IfDefinition* test = ownedTest.get();
    test->setLocation("@ LINE : 5");
    group->addChild(std::move(ownedTest));
    auto ownedFailing = std::make_unique<FailingMember>(log, "x");
    FailingMember* failing = ownedFailing.get();
    failing->setLocation("@ LINE : 6");
    test->addChild(std::move(ownedFailing));

    try {
        // Null for the object and the settings is enough here, because the member throws before
        // anything is created.
        structure.populate(nullptr, nullptr, LocalObjectAddress(), nullptr, nullptr);
        FAIL();
    } catch (const KstException& e) {
        EXPECT_STREQ("It broke\n@ LINE : 6\n@ LINE : 5\n@ LINE : 4\nIN FILE : broken.xml", e.what());
    }
}

TEST(StructureMemberTest, ExcludedMemberKindsAreLeftOut)
{
    std::vector<Expansion> log;
    OxaObjectStructure structure;
    structure.addChild(std::make_unique<RecordingMember>(log, "Kept"));
    // A kind with no bit gives 0 and so can never be excluded by a mask, as the last check shows
    // for Group. Kinds that do have a bit can be combined with a bitwise or.
    EXPECT_EQ(0u, memberKindBit(MemberType::Group));
    EXPECT_EQ(1u, memberKindBit(MemberType::SVDefinition));
    EXPECT_EQ(1u << 17, memberKindBit(MemberType::PropertyInstance));
    structure.setExcludedKinds(memberKindBit(MemberType::SVDefinition));
    EXPECT_TRUE(structure.isMemberKindExcluded(MemberType::SVDefinition));
    EXPECT_FALSE(structure.isMemberKindExcluded(MemberType::Group));
}
