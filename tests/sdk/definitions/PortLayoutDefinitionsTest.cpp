/*
 * Checks the members that describe ports and the signal path between them: their type codes, the
 * texts they print, and their form in a stream. A member is written behind its type code, which
 * the reader uses to create the right class, so most checks write a member, read it back through
 * the base type and compare the fields. Streams of version 10 are built by hand, because they lack
 * the index scripts that the present writer adds.
 */
#include "definitions/FromDADefinition.h"
#include "definitions/FromInputDefinition.h"
#include "definitions/InputDefinition.h"
#include "definitions/LayoutDADefinition.h"
#include "definitions/LayoutDefinition.h"
#include "definitions/OutputDefinition.h"
#include "definitions/ToDADefinition.h"
#include "definitions/ToOutputDefinition.h"

#include "DefinitionTestSupport.h"
#include "abstractions/DAParameterIndex.h"
#include "definitions/MemberType.h"
#include "definitions/StructureMemberStream.h"
#include "support/Downcast.h"
#include "values/OxaMemoryStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace {

using namespace Kst;

// Writes the member to the stream, reads one member back and returns it as its concrete type.
// Calls can share a stream: reading continues where the last read stopped, so the next call meets
// its own member as long as the reader consumed exactly what was written.
template <typename Member>
std::unique_ptr<Member> layoutRoundTrip(const Member& member, OxaStream& stream)
{
    writeStructureMember(stream, member);
    std::unique_ptr<StructureMember> read(readStructureMember(stream));
    EXPECT_EQ(read->getType(), member.getType());
    // The downcast takes over ownership from the base pointer. The result is null if the type code
    // led to another class.
    std::unique_ptr<Member> typed = KstTest::downcast<Member>(std::move(read));
    EXPECT_NE(typed, nullptr);
    return typed;
}

TEST(PortLayoutDefinitionsTest, TypeCodes)
{
    EXPECT_EQ(InputDefinition().getType(), 8);
    EXPECT_EQ(OutputDefinition().getType(), 9);
    EXPECT_EQ(LayoutDefinition().getType(), 10);
    EXPECT_EQ(FromInputDefinition().getType(), 11);
    EXPECT_EQ(ToOutputDefinition().getType(), 12);
    EXPECT_EQ(LayoutDADefinition().getType(), 13);
    EXPECT_EQ(ToDADefinition().getType(), 14);
    EXPECT_EQ(FromDADefinition().getType(), 15);
}

TEST(PortLayoutDefinitionsTest, DescribeTexts)
{
    // The index has two different components, so swapped ones would show in the text.
    const DAParameterIndex index(1, 2);
    EXPECT_EQ(LayoutDADefinition("da_Gain", "i_In", "o_Out", 0, 0, "", "").describe("da_Gain", index),
              "Via DA : da_Gain(i_In[1, 2]o_Out[1, 2])");
    // The name in the text is the one passed to describe, not the one stored in the member:
    // da_Gain is stored, Channel_1_da_Gain is printed. The index here is written without a space
    // after the comma, unlike in the other DA texts.
    EXPECT_EQ(FromDADefinition("da_Gain", "o_Out", 0, "", "").describe("Channel_1_da_Gain", index),
              "From DA : Channel_1_da_Gain(o_Out[1,2])");
    EXPECT_EQ(ToDADefinition("da_Gain", "i_In", 0, "", "").describe("da_Gain", index), "To DA : da_Gain(i_In[1, 2])");
    // The port type prints unsigned as well: 0xFFFFFFFF gives 4294967295, not -1.
    EXPECT_EQ(FromInputDefinition("In", 0xFFFFFFFFu).describe("In_1", index), "From input : In_1 Type : 4294967295");
    EXPECT_EQ(ToOutputDefinition("Out", 1).describe("Out", index), "To output : Out Type : 1");
    // Index components print unsigned.
    EXPECT_EQ(ToDADefinition("d", "", 0, "", "").describe("d", DAParameterIndex(0xFFFFFFFFu, 0)),
              "To DA : d([4294967295, 0])");
    // Ports and the layout itself add nothing and return the given text unchanged.
    EXPECT_EQ(InputDefinition("In", 1).describe("text", index), "text");
    EXPECT_EQ(OutputDefinition("Out", 1).describe("text", index), "text");
    EXPECT_EQ(LayoutDefinition(1).describe("text", index), "text");
}

TEST(PortLayoutDefinitionsTest, LayoutTypeNames)
{
    EXPECT_EQ(LayoutDefinition::getTypeName(0), "Single Path");
    // Names exist for 0 and 1; the first value past them already gives Unknown.
    EXPECT_EQ(LayoutDefinition::getTypeName(1), "Auto");
    EXPECT_EQ(LayoutDefinition::getTypeName(2), "Unknown");
    EXPECT_EQ(LayoutDefinition().getLayoutType(), 0u);
}

TEST(PortLayoutDefinitionsTest, StreamRoundTrips)
{
    // One stream serves the whole test, so a member that reads too much or too little also upsets
    // the members after it.
    OxaMemoryStream stream;
    InputDefinition input("slot::In", 1);
    // The condition and the location belong to the part common to members, and must survive next
    // to the port's own fields.
    input.setCondition("NumIn > 0");
    input.setLocation("@ LINE : 12");
    auto inputCopy = layoutRoundTrip(input, stream);
    EXPECT_EQ(inputCopy->getName(), "slot::In");
    EXPECT_EQ(inputCopy->getPortType(), 1u);
    EXPECT_EQ(inputCopy->getCondition(), "NumIn > 0");
    EXPECT_EQ(inputCopy->getLocation(), "@ LINE : 12");

    // The largest 32-bit value shows that the port type is not narrowed on its way through the
    // stream.
    auto outputCopy = layoutRoundTrip(OutputDefinition("Out", 0xFFFFFFFFu), stream);
    EXPECT_EQ(outputCopy->getName(), "Out");
    EXPECT_EQ(outputCopy->getPortType(), 0xFFFFFFFFu);

    LayoutDefinition layout(1);
    // The three children have different classes and different numbers, so a lost child, a changed
    // order or swapped offsets would be noticed.
    layout.addChild(std::make_unique<FromInputDefinition>("In", 2));
    layout.addChild(std::make_unique<LayoutDADefinition>("da_Gain", "i_In", "o_Out", 3, 4, "Chan-1", "0"));
    layout.addChild(std::make_unique<ToOutputDefinition>("Out", 8));
    auto layoutCopy = layoutRoundTrip(layout, stream);
    EXPECT_EQ(layoutCopy->getLayoutType(), 1u);
    // An assertion and not an expectation, because the children are indexed next.
    ASSERT_EQ(layoutCopy->getChildren().size(), 3u);
    auto* from = dynamic_cast<FromInputDefinition*>(layoutCopy->getChildren()[0]);
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(from->getName(), "In");
    EXPECT_EQ(from->getPortType(), 2u);
    auto* via = dynamic_cast<LayoutDADefinition*>(layoutCopy->getChildren()[1]);
    ASSERT_NE(via, nullptr);
    EXPECT_EQ(via->getDAName(), "da_Gain");
    EXPECT_EQ(via->getInPort(), "i_In");
    EXPECT_EQ(via->getOutPort(), "o_Out");
    EXPECT_EQ(via->getInPortOffset(), 3u);
    EXPECT_EQ(via->getOutPortOffset(), 4u);
    EXPECT_EQ(via->getXScript(), "Chan-1");
    EXPECT_EQ(via->getYScript(), "0");
    // The reader must link children to the new layout, not just list them.
    EXPECT_EQ(via->getParent(), layoutCopy.get());
    auto* to = dynamic_cast<ToOutputDefinition*>(layoutCopy->getChildren()[2]);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->getPortType(), 8u);

    auto fromDA = layoutRoundTrip(FromDADefinition("::da_Src", "o_Out", 7, "x", "y"), stream);
    EXPECT_EQ(fromDA->getDAName(), "::da_Src");
    EXPECT_EQ(fromDA->getOutPort(), "o_Out");
    EXPECT_EQ(fromDA->getOutPortOffset(), 7u);
    EXPECT_EQ(fromDA->getXScript(), "x");
    EXPECT_EQ(fromDA->getYScript(), "y");

    auto toDA = layoutRoundTrip(ToDADefinition("da_Dst", "i_In", 9, "", "Band"), stream);
    EXPECT_EQ(toDA->getDAName(), "da_Dst");
    EXPECT_EQ(toDA->getInPort(), "i_In");
    EXPECT_EQ(toDA->getInPortOffset(), 9u);
    // An empty script comes back empty and does not shift the script after it.
    EXPECT_EQ(toDA->getXScript(), "");
    EXPECT_EQ(toDA->getYScript(), "Band");
    // Everything written has been consumed, to the last byte.
    EXPECT_EQ(stream.getReadPosition(), stream.size());
}

TEST(PortLayoutDefinitionsTest, OlderStreamsCarryNoIndexScripts)
{
    // What a version 10 writer produced: no scripts after the offsets.
    auto writeOld = [](OxaStream& stream, const StructureMember& member, auto fields) {
        // A record is the type code, the common part and the member's own fields, in this order.
        // The default-constructed member supplies the first two; the callback writes the fields.
        stream.writeULong(ULong(member.getType()));
        member.writeBase(stream);
        fields(stream);
    };
    // The version the stream reports tells the reader which fields to expect.
    DefinitionTest::VersionedStream stream(10);
    // Three records follow each other without a gap. A reader that looked for scripts after the
    // offset 5 would eat into the type code of the next record.
    writeOld(stream, FromDADefinition(), [](OxaStream& s) {
        s.writeString("da_A");
        s.writeString("o_Out");
        s.writeULong(5);
    });
    writeOld(stream, ToDADefinition(), [](OxaStream& s) {
        s.writeString("da_B");
        s.writeString("i_In");
        s.writeULong(6);
    });
    writeOld(stream, LayoutDADefinition(), [](OxaStream& s) {
        s.writeString("da_C");
        s.writeString("i_In");
        s.writeString("o_Out");
        s.writeULong(7);
        s.writeULong(8);
    });

    std::unique_ptr<StructureMember> a(readStructureMember(stream));
    std::unique_ptr<StructureMember> b(readStructureMember(stream));
    std::unique_ptr<StructureMember> c(readStructureMember(stream));
    // The reader stopped exactly at the end, so no record took bytes for the scripts it does not
    // have.
    EXPECT_EQ(stream.getReadPosition(), stream.size());
    auto& from = dynamic_cast<FromDADefinition&>(*a);
    EXPECT_EQ(from.getDAName(), "da_A");
    EXPECT_EQ(from.getOutPortOffset(), 5u);
    // Fields absent from the stream are left empty.
    EXPECT_EQ(from.getXScript(), "");
    auto& to = dynamic_cast<ToDADefinition&>(*b);
    EXPECT_EQ(to.getInPortOffset(), 6u);
    EXPECT_EQ(to.getYScript(), "");
    auto& via = dynamic_cast<LayoutDADefinition&>(*c);
    EXPECT_EQ(via.getInPortOffset(), 7u);
    EXPECT_EQ(via.getOutPortOffset(), 8u);
    EXPECT_EQ(via.getXScript(), "");
    EXPECT_EQ(via.getYScript(), "");
}

} // namespace
