/*
 * Checks the stream record of an object: what comes back from it, and how records of older stream
 * versions are read. SetUp fills one object with a property, a wire, access rights and, depending
 * on the fixture, ports and a child; readBack turns a record into a second object under another
 * VD. Older records are made by writing the current form, cutting off the fields that come last
 * and handing the rest to a stream that carries an older version number.
 */
#include "objects/Device.h"
#include "objects/OxaObject.h"
#include "objects/OxaObjectSettings.h"
#include "values/OxaMemoryStream.h"

#include "support/FakeVD.h"
#include "support/HandOver.h"
#include "support/VersionedStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Kst;

namespace {

using KstTest::VersionedStream;
// A VD with a device of its own, which getDevice returns and readBack hands to the reader.
class RecordVDWithDevice : public KstTest::FakeVD
{
public:
    RecordVDWithDevice()
        : KstTest::FakeVD(1, "VD1")
    {
    }
    Device* getDevice() override { return &device; }
    Device device{1, 0, 0x5678, "DEV1"};
};

// Moves the read position to the end, so the bytes of a stream can be fetched this way just once.
std::vector<UByte> writtenBytesOf(OxaMemoryStream& stream)
{
    std::vector<UByte> bytes(stream.getWriteCount());
    stream.readBytes(bytes.data(), static_cast<ULong>(bytes.size()));
    return bytes;
}

class ObjectRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        object = KstTest::addChild(vd, std::make_unique<OxaObject>(5, 1701, "Chain", nullptr));
        auto ownedChild = std::make_unique<OxaObject>(6, 1702, "EQ1", nullptr);
        auto* child = ownedChild.get();
        object->addChild(std::move(ownedChild));
        if (withPorts()) {
            object->init(OxaObjectSettings());
            child->init(OxaObjectSettings());
        } else {
            // The child pointer must not be used from here on, which is why the port setup below
            // runs under the same condition again.
            object->deleteChildren();
        }
        if (withPorts()) {
            child->addOutputPort(OxaObjectPort("Out", OxaObjectPort::TypeAudio, nullptr));
            object->addInputPort(OxaObjectPort("In", OxaObjectPort::TypeAudio, nullptr));
            object->addOutputPort(OxaObjectPort("Out", OxaObjectPort::TypeAny, nullptr));
        }
        object->setProperty("Colour", OxaValue(OxaString("red")));
        // The wire refers to objects and ports by name, so it can be added even in the portless
        // form, where EQ1 is already gone.
        object->addWire(Wire("EQ1", "Out", true, "", "Out", true));
        object->getAccessTable().setObjectRights(7, OxaObject::RightSee);
    }
    // The device is a member of the derived VD and so is destroyed before the FakeVD base.
    // Removing the object here lets it go while the device still exists.
    void TearDown() override { vd.removeChild(5); }

    // Reads a record into a new object of the VD's device.
    std::unique_ptr<OxaObject> readBack(OxaStream& stream)
    {
        std::unique_ptr<OxaObject> copy = std::make_unique<OxaObject>(UWord(0));
        // Sets the parent without adding a child: the returned pointer owns the copy, which has to
        // be gone before the fixture's copies VD is destroyed.
        copy->setParent(&copies);
        copy->readWithDevice(stream, &vd.device);
        return copy;
    }

    // SetUp calls this once the fixture is fully constructed, so the override of a derived fixture
    // takes effect.
    virtual bool withPorts() const { return true; }

    RecordVDWithDevice vd;
    KstTest::FakeVD copies{2, "VD2"};
    OxaObject* object = nullptr;
};

// Port, attribute and child records change with the version too, so the
// gated-field cases use an object without them.
class PortlessRecordTest : public ObjectRecordTest
{
protected:
    bool withPorts() const override { return false; }
};

TEST_F(ObjectRecordTest, TreeReadsBackEqualAtTheCurrentVersion)
{
    OxaMemoryStream stream(100);
    object->write(stream);
    std::unique_ptr<OxaObject> copy = readBack(stream);

    EXPECT_EQ(1701, copy->getClassId());
    EXPECT_EQ(5u, copy->getId());
    EXPECT_EQ("Chain", copy->getName());
    EXPECT_EQ("Chain", copy->getAttribute(1)->getOxaValue().toString());
    OxaObject* child = copy->getObjectByName("EQ1", InternalAddress(), true);
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(copy.get(), child->getParent());
    ASSERT_EQ(1u, child->getOutputPorts().size());
    EXPECT_EQ(1u, copy->getInputPorts().size());
    EXPECT_EQ("red", copy->getProperty("Colour", OxaValue()).toString());
    ASSERT_EQ(1u, copy->getWires().size());
    EXPECT_EQ(object->getWires()[0], copy->getWires()[0]);
    EXPECT_EQ(OxaObject::RightSee, copy->getAccessTable().getObjectRights(7, 0xFFFFFFFFu));
    // The copy sits under VD2 but must report the original's address, which the record carries as
    // its last field.
    EXPECT_EQ(object->getObjectAddress(), copy->getObjectAddress());

    // Written again, the copy gives the same bytes.
    OxaMemoryStream first(100), second(100);
    // The object is written afresh because readBack has already used up the first stream.
    object->write(first);
    copy->write(second);
    // Comparing bytes also covers recorded fields that none of the getters above looks at.
    EXPECT_EQ(writtenBytesOf(first), writtenBytesOf(second));
}

TEST_F(ObjectRecordTest, ReadAsCopyTakesTheNewIdAndName)
{
    OxaMemoryStream stream(100);
    object->write(stream);
    OxaObject copy(UWord(0));
    copy.setParent(&copies);
    copy.readAsCopy(stream, 9, "Copy", &vd.device);
    EXPECT_EQ(9u, copy.getId());
    EXPECT_EQ("Copy", copy.getName());
    // The object id within the address follows the new id 9, while the node address stays that of
    // the original.
    EXPECT_EQ(9u, copy.getObjectAddress().getObjectAddress().getObjectId());
    EXPECT_EQ(object->getObjectAddress().getNodeAddress(), copy.getObjectAddress().getNodeAddress());
    EXPECT_NE(nullptr, copy.getObjectByName("EQ1", InternalAddress(), true));
}

TEST_F(PortlessRecordTest, VersionFiveHasPropertiesButNoWiresAccessTableOrAddress)
{
    OxaMemoryStream full(100);
    object->write(full);
    std::vector<UByte> bytes = writtenBytesOf(full);
    // The tail repeats, in record order, what a version 5 record lacks: wires, access table and
    // address. Its length is what has to come off the end. If the full record had 200 bytes and
    // the tail 60, the first 140 would be kept.
    OxaMemoryStream tail(100);
    // Wires are recorded as a count followed by the wires themselves; 1 is the count for the
    // single wire from SetUp.
    tail.writeULong(1);
    object->getWires()[0].write(tail);
    object->getAccessTable().write(tail);
    tail << object->getObjectAddress();
    const std::size_t headLength = bytes.size() - tail.getWriteCount();

    VersionedStream five(5);
    // The kept bytes are the same as in a current record, so it is the stream's version that tells
    // the reader to stop after the properties.
    five.writeBytes(bytes.data(), static_cast<ULong>(headLength));
    std::unique_ptr<OxaObject> copy = readBack(five);
    EXPECT_EQ("red", copy->getProperty("Colour", OxaValue()).toString());
    EXPECT_TRUE(copy->getWires().empty());
    // SetUp granted RightSee to 7, so a cleared bit shows that no access table was read. Other
    // rights are masked out and do not matter here.
    EXPECT_EQ(0u, copy->getAccessTable().getObjectRights(7, 0xFFFFFFFFu) & OxaObject::RightSee);
    // Nothing left over means that the reader stopped exactly where the shortened record ends.
    EXPECT_EQ(0u, five.getWriteCount() - five.getReadCount());
}

TEST_F(PortlessRecordTest, VersionSevenHasPropertiesAndWiresButNoAccessTable)
{
    OxaMemoryStream full(100);
    object->write(full);
    std::vector<UByte> bytes = writtenBytesOf(full);
    // Wires are not part of the tail this time, so their count and the wire stay in the kept
    // bytes. Version 7 has to read them and stop before the access table.
    OxaMemoryStream tail(100);
    object->getAccessTable().write(tail);
    tail << object->getObjectAddress();
    const std::size_t headLength = bytes.size() - tail.getWriteCount();

    VersionedStream seven(7);
    seven.writeBytes(bytes.data(), static_cast<ULong>(headLength));
    std::unique_ptr<OxaObject> copy = readBack(seven);
    EXPECT_EQ("red", copy->getProperty("Colour", OxaValue()).toString());
    EXPECT_EQ(1u, copy->getWires().size());
    EXPECT_EQ(0u, copy->getAccessTable().getObjectRights(7, 0xFFFFFFFFu) & OxaObject::RightSee);
    EXPECT_EQ(0u, seven.getWriteCount() - seven.getReadCount());
}

} // namespace
