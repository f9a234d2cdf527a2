/*
 * Checks that reading object records leaves a VD's id index intact and that unusable records are
 * refused. The fixture turns a small object tree into bytes once; two tests feed whole or
 * shortened copies of these bytes to new objects and look the ids up in a separate VD. Further
 * tests build records with a repeated id or with too many levels, and the last one applies the
 * same nesting limit to structure members.
 */
#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "base/ReaderLimits.h"
#include "definitions/IfDefinition.h"
#include "definitions/StructureMemberStream.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "values/OxaMemoryStream.h"

#include "support/FakeVD.h"
#include "support/HandOver.h"
#include "support/InternalRequester.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Kst;

namespace {

using KstTest::internal;

// Drains the stream. The write count serves as the number of bytes to fetch, so nothing may have
// been read from the stream before.
std::vector<UByte> bytesOf(OxaMemoryStream& stream)
{
    std::vector<UByte> bytes(stream.getWriteCount());
    stream.readBytes(bytes.data(), static_cast<ULong>(bytes.size()));
    return bytes;
}

// Holds the first size bytes, so size must not exceed bytes.size(). The extra byte keeps the
// constructor argument at 1 when size is 0.
std::unique_ptr<OxaMemoryStream> streamOf(const std::vector<UByte>& bytes, std::size_t size)
{
    auto stream = std::make_unique<OxaMemoryStream>(static_cast<ULong>(size + 1));
    stream->writeBytes(bytes.data(), static_cast<ULong>(size));
    return stream;
}

// A VD holding object 1, and the record of a tree 5 > 6 > 7 from elsewhere.
class ObjectRecordIndexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vd.addChild(std::make_unique<OxaObject>(1, 1701, "Kept", nullptr));
        // The tree is built in a different VD, so if vd comes to know the ids 5 to 7, they can
        // have come only from a record.
        auto* chain = KstTest::addChild(source, std::make_unique<OxaObject>(5, 1701, "Chain", nullptr));
        auto* eq = KstTest::addChild(*chain, std::make_unique<OxaObject>(6, 1702, "EQ", nullptr));
        eq->addChild(std::make_unique<OxaObject>(7, 1702, "Band", nullptr));
        OxaMemoryStream stream(100);
        chain->write(stream);
        record = bytesOf(stream);
    }

    // The VD's index holds exactly its own objects.
    void expectIndexAsBefore(const std::string& what)
    {
        EXPECT_TRUE(vd.hasObject(1, internal)) << what;
        for (ULong id : {5u, 6u, 7u})
            EXPECT_FALSE(vd.hasObject(id, internal)) << what << ": id " << id;
    }

    VD vd{1, 1111, "Preset", nullptr};
    KstTest::FakeVD source{2, "Source"};
    std::vector<UByte> record;
};

TEST_F(ObjectRecordIndexTest, ARecordCutAnywhereLeavesTheIndexAsItWas)
{
    // Starts with an empty stream and stops one byte short of the full record, so each cut has to
    // fail.
    for (std::size_t size = 0; size < record.size(); ++size) {
        auto stream = streamOf(record, size);
        auto object = std::make_unique<OxaObject>(UWord(0));
        // Gives the object a way to reach vd while it reads, without making it a child of vd.
        object->setParent(&vd);
        EXPECT_THROW(object->readWithDevice(*stream, nullptr), std::exception) << "cut at " << size;
        object.reset();
        // Lookups of the ids the record named must not reach freed objects.
        expectIndexAsBefore("cut at " + std::to_string(size));
    }
}

TEST_F(ObjectRecordIndexTest, ObjectsReadAsideEnterTheIndexOnlyWithTheirObject)
{
    auto stream = streamOf(record, record.size());
    auto beside = std::make_unique<OxaObject>(UWord(0));
    beside->setParent(&vd);
    beside->readWithDevice(*stream, nullptr);
    // The tree read aside is complete and can be searched by name, even though vd does not know
    // its ids.
    ASSERT_NE(beside->getObjectByName("EQ", internal, true), nullptr);
    expectIndexAsBefore("read beside the VD");

    auto again = streamOf(record, record.size());
    auto object = std::make_unique<OxaObject>(UWord(0));
    // Read without a parent this time; the ids enter the index when addChild hands the object to
    // vd. The tree in beside is still alive with the same ids and must not get in the way.
    object->readWithDevice(*again, nullptr);
    OxaObject* entered = KstTest::addChild(vd, std::move(object));
    EXPECT_EQ(vd.getObject(7, internal)->getName(), "Band");
    EXPECT_EQ(vd.getObject(5, internal), entered);
    // Removing 5 has to take its descendants 6 and 7 out of the index too.
    vd.removeChild(5);
    expectIndexAsBefore("after removal");
}

TEST_F(ObjectRecordIndexTest, AVDRecordNamingAnIdTwiceIsRefused)
{
    // Two branches that both hold id 6: no VD index can take the second.
    KstTest::FakeVD loose{3, "Loose"};
    auto* root = KstTest::addChild(loose, std::make_unique<OxaObject>(4, 1701, "Root", nullptr));
    root->addChild(std::make_unique<OxaObject>(6, 1702, "A", nullptr));
    // The two objects with id 6 sit at different depths, 4 > 6 and 4 > 8 > 6, so comparing
    // siblings alone would not reveal the clash.
    auto* b = KstTest::addChild(*root, std::make_unique<OxaObject>(8, 1702, "B", nullptr));
    b->addChild(std::make_unique<OxaObject>(6, 1702, "C", nullptr));
    OxaMemoryStream stream(100);
    stream.writeUByte(9);
    root->write(stream);
    auto read = std::make_unique<VD>(UWord(1111));
    EXPECT_THROW(read->readWithDevice(stream, nullptr), BadObjectException);
}

TEST_F(ObjectRecordIndexTest, ObjectsNestedPastTheLimitAreRefused)
{
    // Tests both sides of the limit: a tree of exactly MaxNesting levels still reads, one level
    // more throws.
    for (const int depth : {ReaderLimits::MaxNesting, ReaderLimits::MaxNesting + 1}) {
        KstTest::FakeVD loose{3, "Loose"};
        OxaObject* inner = KstTest::addChild(loose, std::make_unique<OxaObject>(1, 1701, "O", nullptr));
        OxaObject* top = inner;
        // The top object counts as the first level, so depth - 1 objects are added: a depth of 3
        // gives the ids 1, 2 and 3.
        for (int i = 1; i < depth; ++i) {
            inner =
                KstTest::addChild(*inner, std::make_unique<OxaObject>(static_cast<ULong>(i + 1), 1701, "O", nullptr));
        }
        OxaMemoryStream stream(100);
        // Writing has to succeed even for the tree that is too deep, since the limit is expected
        // from the reader.
        top->write(stream);
        OxaObject object(UWord(0));
        if (depth <= ReaderLimits::MaxNesting)
            EXPECT_NO_THROW(object.readWithDevice(stream, nullptr));
        else
            EXPECT_THROW(object.readWithDevice(stream, nullptr), KstException);
    }
}

} // namespace

namespace {

// The same boundary for structure members. Here readStructureMember creates the outermost member
// itself and returns it, whereas an object record is read into an existing object.
TEST(StructureRecordTest, MembersNestedPastTheLimitAreRefused)
{
    for (const int depth : {Kst::ReaderLimits::MaxNesting, Kst::ReaderLimits::MaxNesting + 1}) {
        Kst::IfDefinition top;
        Kst::StructureMember* inner = &top;
        for (int i = 1; i < depth; ++i) {
            // The parent member takes ownership and inner moves down to the new child, so the
            // chain grows by one level per pass.
            inner = KstTest::addChild(*inner, std::make_unique<Kst::IfDefinition>());
        }
        Kst::OxaMemoryStream stream(100);
        Kst::writeStructureMember(stream, top);
        std::unique_ptr<Kst::StructureMember> back;
        if (depth <= Kst::ReaderLimits::MaxNesting)
            EXPECT_NO_THROW(back = Kst::readStructureMember(stream));
        else
            EXPECT_THROW(back = Kst::readStructureMember(stream), Kst::KstException);
    }
}

} // namespace
