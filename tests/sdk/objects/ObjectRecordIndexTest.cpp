#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "base/ReaderLimits.h"
#include "definitions/IfDefinition.h"
#include "definitions/StructureMemberStream.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "values/OxaMemoryStream.h"

#include "support/FakeVD.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Kst;

namespace {

const InternalAddress internal;

std::vector<UByte> bytesOf(OxaMemoryStream& stream)
{
    std::vector<UByte> bytes(stream.getWriteCount());
    stream.readBytes(bytes.data(), static_cast<ULong>(bytes.size()));
    return bytes;
}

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
        vd.addChild(new OxaObject(1, 1701, "Kept", nullptr));
        auto* chain = new OxaObject(5, 1701, "Chain", nullptr);
        source.addChild(chain);
        auto* eq = new OxaObject(6, 1702, "EQ", nullptr);
        chain->addChild(eq);
        eq->addChild(new OxaObject(7, 1702, "Band", nullptr));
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
    for (std::size_t size = 0; size < record.size(); ++size) {
        auto stream = streamOf(record, size);
        std::unique_ptr<OxaObject> object(new OxaObject(UWord(0)));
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
    std::unique_ptr<OxaObject> beside(new OxaObject(UWord(0)));
    beside->setParent(&vd);
    beside->readWithDevice(*stream, nullptr);
    ASSERT_NE(beside->getObjectByName("EQ", internal, true), nullptr);
    expectIndexAsBefore("read beside the VD");

    auto again = streamOf(record, record.size());
    std::unique_ptr<OxaObject> object(new OxaObject(UWord(0)));
    object->readWithDevice(*again, nullptr);
    vd.addChild(object.get());
    OxaObject* entered = object.release();
    EXPECT_EQ(vd.getObject(7, internal)->getName(), "Band");
    EXPECT_EQ(vd.getObject(5, internal), entered);
    vd.removeChild(5);
    expectIndexAsBefore("after removal");
}

TEST_F(ObjectRecordIndexTest, AVDRecordNamingAnIdTwiceIsRefused)
{
    // Two branches that both hold id 6: no VD index can take the second.
    KstTest::FakeVD loose{3, "Loose"};
    auto* root = new OxaObject(4, 1701, "Root", nullptr);
    loose.addChild(root);
    root->addChild(new OxaObject(6, 1702, "A", nullptr));
    auto* b = new OxaObject(8, 1702, "B", nullptr);
    root->addChild(b);
    b->addChild(new OxaObject(6, 1702, "C", nullptr));
    OxaMemoryStream stream(100);
    stream.writeUByte(9);
    root->write(stream);
    std::unique_ptr<VD> read(new VD(UWord(1111)));
    EXPECT_THROW(read->readWithDevice(stream, nullptr), BadObjectException);
}

TEST_F(ObjectRecordIndexTest, ObjectsNestedPastTheLimitAreRefused)
{
    for (const int depth : {ReaderLimits::MaxNesting, ReaderLimits::MaxNesting + 1}) {
        KstTest::FakeVD loose{3, "Loose"};
        OxaObject* inner = new OxaObject(1, 1701, "O", nullptr);
        loose.addChild(inner);
        OxaObject* top = inner;
        for (int i = 1; i < depth; ++i) {
            auto* child = new OxaObject(static_cast<ULong>(i + 1), 1701, "O", nullptr);
            inner->addChild(child);
            inner = child;
        }
        OxaMemoryStream stream(100);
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

TEST(StructureRecordTest, MembersNestedPastTheLimitAreRefused)
{
    for (const int depth : {Kst::ReaderLimits::MaxNesting, Kst::ReaderLimits::MaxNesting + 1}) {
        Kst::IfDefinition top;
        Kst::StructureMember* inner = &top;
        for (int i = 1; i < depth; ++i) {
            auto* child = new Kst::IfDefinition();
            inner->addChild(child);
            inner = child;
        }
        Kst::OxaMemoryStream stream(100);
        Kst::writeStructureMember(stream, top);
        std::unique_ptr<Kst::StructureMember> back;
        if (depth <= Kst::ReaderLimits::MaxNesting)
            EXPECT_NO_THROW(back.reset(Kst::readStructureMember(stream)));
        else
            EXPECT_THROW(back.reset(Kst::readStructureMember(stream)), Kst::KstException);
    }
}

} // namespace
