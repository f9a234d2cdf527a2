/*
 * Checks that a node written to a stream reads back equal, and that a failed read changes nothing.
 * The fixture fills a source node with a VD, nested objects, a wire, recalls and a password; tests
 * write it to a memory stream and read it into a second device's node, then compare fields or the
 * bytes of another write. Two tests cut or hand-build the record to make the read throw. The last
 * test has no fixture and trims the end of the record to match lower stream versions.
 */
#include "base/Exceptions.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaObjectSettings.h"
#include "objects/VD.h"
#include "objects/VDFactory.h"
#include "statevars/SecretAttribute.h"
#include "support/HandOver.h"
#include "support/InternalRequester.h"
#include "support/VersionedStream.h"
#include "values/OxaMemoryStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Kst;

namespace {

using KstTest::internal;

using KstTest::VersionedStream;
class CountingDevice : public Device
{
public:
    explicit CountingDevice(UWord nodeAddress)
        : Device(1, nodeAddress, 1110, "DEV")
    {
    }
    void onDeviceEvent() override { ++deviceEvents; }
    int deviceEvents = 0;
};

// Sized by the gap between the two counters, this returns just the pending bytes. It also drains
// the stream: a second call would give an empty vector.
std::vector<UByte> unreadBytesOf(OxaMemoryStream& stream)
{
    std::vector<UByte> bytes(stream.getWriteCount() - stream.getReadCount());
    stream.readBytes(bytes.data(), static_cast<ULong>(bytes.size()));
    return bytes;
}

std::vector<UByte> recordOf(Node& node)
{
    OxaMemoryStream stream(100);
    node.write(stream);
    return unreadBytesOf(stream);
}

class NodeRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Node& node = source.getNode();
        node.startup();
        VD* nodeVD = node.getNodeVD();
        nodeVD->init(OxaObjectSettings());
        // Startup sets this attribute to 8, so a 3 in the copy must come from the record.
        nodeVD->setAttributeDouble(Node::HopCount, 3, internal);
        // Blocks take their text as decimal byte codes; these six spell secret.
        nodeVD->setAttributeText(Node::UserPasswordA, "115 101 99 114 101 116", internal);

        preset = KstTest::handOver(std::make_unique<VD>(1, 1120, "Preset", nullptr),
                                   [&](auto owned) { node.addVD(std::move(owned)); });
        auto ownedChain = std::make_unique<OxaObject>(5, 1701, "Chain", nullptr);
        auto* chain = ownedChain.get();
        // The raw pointer was taken before the move, since the preset owns Chain from here on. EQ1
        // goes in the same way one level deeper, giving VD 1, object 5, object 6.
        preset->addChild(std::move(ownedChain));
        chain->init(OxaObjectSettings());
        auto ownedEq = std::make_unique<OxaObject>(6, 1702, "EQ1", nullptr);
        auto* eq = ownedEq.get();
        chain->addChild(std::move(ownedEq));
        eq->init(OxaObjectSettings());
        chain->setProperty("Colour", OxaValue(OxaString("red")));
        chain->addWire(Wire("EQ1", "Out", true, "", "Out", true));

        node.getMoraeTable().addEntry(7, MoraeTable::Entry(2, 1, MoraeTable::Preset));
        node.getMoraeTable().addEntry(7, MoraeTable::Entry(3, 0, MoraeTable::Scene));
        node.getMoraeTable().addEntry(9, MoraeTable::Entry(4, 1, MoraeTable::DoNothing));
    }

    // The target node before a read: its own VD 0 and a VD 2.
    void prepareTarget()
    {
        Node& node = target.getNode();
        node.startup();
        node.addVD(std::make_unique<VD>(2, 1130, "Old", nullptr));
        node.getMoraeTable().addEntry(1, MoraeTable::Entry(1, 2, MoraeTable::Snapshot));
        // Cleared last, so that events from the preparation are not mistaken for events from the
        // read.
        target.deviceEvents = 0;
    }

    // Compares VD pointers as well as ids, so a VD replaced by an equal one would be noticed too.
    // Callers must take both pointers after prepareTarget() and before the read.
    void expectTargetUnchanged(VD* oldNodeVD, VD* oldVD)
    {
        Node& node = target.getNode();
        EXPECT_EQ(0x34, node.getNodeAddress());
        std::vector<UByte> ids;
        node.listVDs(ids, internal);
        EXPECT_EQ((std::vector<UByte>{0, 2}), ids);
        EXPECT_EQ(oldNodeVD, node.getNodeVD());
        EXPECT_EQ(oldVD, node.getVDByName("Old", internal, true));
        EXPECT_FALSE(node.hasVDNamed("Preset", internal, true));
        // The source uses keys 7 and 9, so a single recall under key 1 means the old table is
        // still in place. A failed ASSERT leaves this helper but not the test calling it.
        ASSERT_EQ(1u, node.getMoraeTable().getRecalls().size());
        EXPECT_NE(nullptr, node.getMoraeTable().getEntries(1));
        EXPECT_EQ(0, target.deviceEvents);
    }

    CountingDevice source{0x12};
    CountingDevice target{0x34};
    VD* preset = nullptr;
};

TEST_F(NodeRecordTest, NodeWithVDsAndObjectsReadsBackEqual)
{
    OxaMemoryStream stream(100);
    source.getNode().write(stream);
    prepareTarget();
    Node& node = target.getNode();

    node.read(stream);
    EXPECT_EQ(0u, stream.getWriteCount() - stream.getReadCount());
    EXPECT_EQ(0x12, node.getNodeAddress());
    EXPECT_EQ(1110, node.getNodeVDClassId());
    std::vector<UByte> ids;
    node.listVDs(ids, internal);
    // VD 2 is gone and VD 1 is new: a read replaces the set of VDs instead of merging into it.
    EXPECT_EQ((std::vector<UByte>{0, 1}), ids);
    EXPECT_FALSE(node.hasVDNamed("Old", internal, true));

    VD* copy = node.getVDByName("Preset", internal, true);
    EXPECT_EQ(copy, node.getVD(1, internal));
    EXPECT_EQ(1120, copy->getClassId());
    EXPECT_EQ(&node, copy->getNode());
    EXPECT_EQ(copy, copy->getParent());
    EXPECT_EQ(copy, copy->getObject(0, internal));
    OxaObject* eq = node.getObject(LocalObjectAddress(1, 6), internal);
    EXPECT_EQ("EQ1", eq->getName());
    EXPECT_EQ(5u, eq->getParent()->getId());
    EXPECT_EQ("red", eq->getParent()->getProperty("Colour", OxaValue()).toString());
    EXPECT_EQ(3.0, node.getNodeVD()->getAttribute(Node::HopCount)->getOxaValue().toDouble());
    EXPECT_TRUE(source.getNode().getMoraeTable().getRecalls() == node.getMoraeTable().getRecalls());
    EXPECT_EQ(1, target.deviceEvents);

    EXPECT_EQ(recordOf(source.getNode()), recordOf(node));
}

TEST_F(NodeRecordTest, PasswordsAreNotCarriedAndStaySecretAfterReading)
{
    OxaMemoryStream stream(100);
    source.getNode().write(stream);
    Node& node = target.getNode();
    // The target was never started, so its VD 0 and the attributes below come from the record
    // alone.
    node.read(stream);

    // Id 16 is left out because it is the address mode, not a password.
    for (UWord id : {12, 13, 14, 15, 17}) {
        auto* password = dynamic_cast<SecretAttribute*>(node.getNodeVD()->getAttribute(id));
        ASSERT_NE(nullptr, password) << id;
        EXPECT_EQ(OxaBlock(), password->getValue()) << id;
        password->setValueString("112 119");
        EXPECT_EQ(OxaBlock("pw"), password->getValue()) << id;
        EXPECT_EQ("", password->getValueString()) << id;
    }
}

TEST_F(NodeRecordTest, TruncatedRecordLeavesTheNodeAsItWas)
{
    const std::vector<UByte> record = recordOf(source.getNode());
    prepareTarget();
    Node& node = target.getNode();
    VD* oldNodeVD = node.getNodeVD();
    VD* oldVD = node.getVD(2, internal);

    // Inside the header, the Morae table, the count, VD 0 and the last VD.
    for (std::size_t length : {std::size_t(1), std::size_t(5), std::size_t(30), record.size() / 2, record.size() - 1}) {
        // Each length gets a new stream, but the target is shared, so damage from one attempt
        // would also show in the next.
        OxaMemoryStream stream(100);
        stream.writeBytes(record.data(), static_cast<ULong>(length));
        // Where the record ends decides which step fails, so the exception type is left open.
        EXPECT_ANY_THROW(node.read(stream)) << length;
        expectTargetUnchanged(oldNodeVD, oldVD);
    }
}

TEST_F(NodeRecordTest, TwoVDsUnderOneIdAreRefused)
{
    OxaMemoryStream stream(100);
    // Builds the record by hand: address, class id, an empty table, the VD count, then for each VD
    // its class id and its own record.
    stream.writeUWord(0x12);
    stream.writeUWord(1110);
    MoraeTable().write(stream);
    stream.writeULong(2);
    for (int i = 0; i < 2; ++i) {
        stream.writeUWord(1120);
        preset->write(stream);
    }
    prepareTarget();
    Node& node = target.getNode();
    VD* oldNodeVD = node.getNodeVD();
    VD* oldVD = node.getVD(2, internal);

    EXPECT_THROW(node.read(stream), BadVDException);
    expectTargetUnchanged(oldNodeVD, oldVD);
}

TEST_F(NodeRecordTest, VDRecordStartsWithItsIdAndRestoresTheSelfEntry)
{
    OxaMemoryStream stream(100);
    preset->write(stream);
    // Peeking consumes bytes, so it gets its own copy of the record and the first stream stays
    // whole for the read below.
    OxaMemoryStream peek(100);
    preset->write(peek);
    EXPECT_EQ(1, peek.readUByte());
    EXPECT_EQ(1120, peek.readUWord());

    std::unique_ptr<VD> copy(VDFactory::createEmptyVD(1120));
    copy->readWithDevice(stream, &target);
    EXPECT_EQ(1, copy->getVDId());
    EXPECT_EQ("Preset", copy->getName());
    EXPECT_EQ(copy.get(), copy->getParent());
    EXPECT_EQ(copy.get(), copy->getObject(0, internal));
    EXPECT_EQ("EQ1", copy->getObject(6, internal)->getName());
    // The record holds the child but not the self entry.
    OxaObject::ObjectList children;
    copy->listObjects(children, internal);
    std::size_t others = 0;
    // Skips the self entry and counts the rest. That leaves Chain; EQ1 hangs below Chain and is
    // not a direct child.
    for (const OxaObject::ObjectList::value_type& child : children)
        others += child.second == copy.get() ? 0 : 1;
    EXPECT_EQ(1u, others);
}

// The node record itself has no version gate; the VD records inside it
// follow the stream's version. A VD without attributes and children keeps
// the gated fields at the end of the record.
TEST(NodeRecordVersionTest, VDRecordsFollowTheStreamVersion)
{
    Device device(1, 0x12, 1110, "DEV");
    Node& node = device.getNode();
    auto ownedVd = std::make_unique<VD>(1, 1120, "Preset", nullptr);
    VD* vd = ownedVd.get();
    node.addVD(std::move(ownedVd));
    vd->setProperty("Colour", OxaValue(OxaString("red")));
    vd->addWire(Wire("A", "Out1", true, "B", "In1", false));
    vd->getAccessTable().setObjectRights(7, OxaObject::RightSee);

    OxaMemoryStream full(100);
    node.write(full);
    const std::vector<UByte> bytes = unreadBytesOf(full);
    // Writes the tail fields on their own to learn their length in bytes, which the cases use as
    // the amount to cut.
    OxaMemoryStream accessAndAddress(100);
    vd->getAccessTable().write(accessAndAddress);
    accessAndAddress << vd->getObjectAddress();
    OxaMemoryStream wires(100);
    wires.writeULong(1);
    vd->getWires()[0].write(wires);

    // Version 7 lacks the access table and address but still has the one wire; version 5 lacks the
    // wires as well, so the wire count and its single wire are cut too.
    const struct
    {
        ULong version;
        std::size_t cut;
        std::size_t wires;
    } cases[] = {
        {7, accessAndAddress.getWriteCount(), 1},
        {5, accessAndAddress.getWriteCount() + wires.getWriteCount(), 0},
    };
    for (const auto& c : cases) {
        VersionedStream stream(c.version);
        // Cutting from the end works because VD 1 is the last VD in the record and the cut fields
        // are its last.
        stream.writeBytes(bytes.data(), static_cast<ULong>(bytes.size() - c.cut));
        Device other(2, 0x34, 1110, "OTHER");
        other.getNode().read(stream);
        EXPECT_EQ(0u, stream.getWriteCount() - stream.getReadCount()) << c.version;
        VD* copy = other.getNode().getVD(1, internal);
        EXPECT_EQ("red", copy->getProperty("Colour", OxaValue()).toString()) << c.version;
        EXPECT_EQ(c.wires, copy->getWires().size()) << c.version;
        EXPECT_EQ(0u, copy->getAccessTable().getObjectRights(7, 0xFFFFFFFFu) & OxaObject::RightSee) << c.version;
        EXPECT_EQ(0x12, other.getNode().getNodeAddress()) << c.version;
    }
}

} // namespace
