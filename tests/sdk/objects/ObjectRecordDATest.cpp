/*
 * Checks which device abstractions and SV bindings survive when an object is written to a stream
 * and read back against a device. SetUp gives one object three DAs that differ in who holds them:
 * the object itself, the device's register, or a sibling. The test writes that object, reads the
 * record into a second one under another VD and compares what came through. A DA that the object
 * neither owns nor can find in the device's register is dropped, and its binding goes with it.
 */
#include "abstractions/DAParameterDefinition.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "definitions/OxaObjectStructure.h"
#include "definitions/SVDefinition.h"
#include "objects/BindingCallback.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaObjectSettings.h"
#include "objects/VD.h"
#include "values/OxaMemoryStream.h"

#include "support/FakeVD.h"
#include "support/HandOver.h"
#include "support/InternalRequester.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace Kst;

namespace {

using KstTest::internal;
const ULong DaInterface = 107;
// The interface id goes above the lower 16 bits and the parameter number into them: (107 << 16) +
// 1 is 7012353.
const ULong DaGain = (DaInterface << 16) + 1;

// An object with a structure SV, its own DA, a DA the device keeps (without
// owning object) and a DA borrowed from a sibling, with an SV binding to each
// of the three.
class ObjectRecordDATest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        interface.addParameterDefinition(
            std::make_unique<DAParameterDefinition<float>>(DaGain, "p_Gain", 0, -120, 20, 0, 2, 1, "", ""));
        // The device's node takes ownership; vd is just a plain pointer to the VD it now holds.
        vd = KstTest::handOver(std::make_unique<VD>(1, 1120, "Preset", nullptr),
                               [&](auto owned) { device.getNode().addVD(std::move(owned)); });

        OxaObjectStructure structure;
        structure.addChild(std::make_unique<SVDefinition<float>>(1, 0, "Level", "", SVDefinitionBase::FlagInPreset, 7,
                                                                 -10.0f, 10.0f, 1.5f));
        object = KstTest::addChild(*vd, std::make_unique<OxaObject>(5, 1701, "Gain1", &structure));
        object->init(OxaObjectSettings());
        sibling = KstTest::addChild(*vd, std::make_unique<OxaObject>(6, 1702, "Gain2", nullptr));

        auto ownedOwn = std::make_unique<DeviceAbstraction>(2, "own", &interface, nullptr);
        auto* own = ownedOwn.get();
        // The parent is set to the object that will own this DA. The shared DA below gets no
        // parent, and the borrowed one gets the sibling.
        own->setParentPO(object);
        object->addDA(2, "own", std::move(ownedOwn));
        auto ownedShared = std::make_unique<DeviceAbstraction>(3, "shared", &interface, nullptr);
        shared = ownedShared.get();
        // Registering the shared DA under its address lets a reader find it again through the
        // device; the object gets just the raw pointer.
        device.getDeviceAbstractions()[shared->getAddress()] = std::move(ownedShared);
        object->addDA(3, "shared", shared);
        auto ownedBorrowed = std::make_unique<DeviceAbstraction>(4, "borrowed", &interface, nullptr);
        auto* borrowed = ownedBorrowed.get();
        borrowed->setParentPO(sibling);
        sibling->addDA(4, "borrowed", std::move(ownedBorrowed));
        object->addDA(4, "borrowed", borrowed);

        for (ULong daId : {2, 3, 4})
            object->bindSv(1, daId, DaGain, "", false, false, DAParameterIndex());
        // 4.0 differs from the 1.5 in the SV's definition, so finding it in the copy shows that it
        // came from the record.
        object->getSv(1, internal)->setOxaValue(OxaValue(4.0f), internal, false);
    }

    Device device{1, 0x12, 1110, "DEV"};
    DeviceAbstractionInterface interface {
        DaInterface, "Gain"
    };
    VD* vd = nullptr;
    OxaObject* object = nullptr;
    OxaObject* sibling = nullptr;
    DeviceAbstraction* shared = nullptr;
    KstTest::FakeVD copies{2, "VD2"};
};

TEST_F(ObjectRecordDATest, DAsOutsideTheRegisterAreSkippedWithTheirBindings)
{
    OxaMemoryStream stream(100);
    object->write(stream);
    std::unique_ptr<OxaObject> copy = std::make_unique<OxaObject>(UWord(0));
    copy->setParent(&copies);
    copy->readWithDevice(stream, &device);
    // The bytes of DA 4 and its binding must be consumed although both are skipped, or whatever
    // followed in a stream would be read out of place.
    EXPECT_EQ(0u, stream.getWriteCount() - stream.getReadCount());

    EXPECT_EQ(4.0, copy->getSv(1, internal)->getOxaValue(internal, true).toDouble());
    ASSERT_TRUE(copy->hasDA(2));
    // DA 2 is rebuilt as a separate DA with the copy as its parent, while DA 3 must resolve to the
    // very instance in the register.
    EXPECT_NE(object->getDA(2), copy->getDA(2));
    EXPECT_EQ(copy.get(), copy->getDA(2)->getParentPO());
    EXPECT_EQ(shared, copy->getDA(3));
    EXPECT_FALSE(copy->hasDA(4));

    // A set drops repeats, so this checks which DAs are bound and not how many bindings there are.
    std::set<ULong> bound;
    for (const std::unique_ptr<BindingCallback>& binding : copy->getBindings())
        bound.insert(binding->getBinding().getInfo().getDAId());
    EXPECT_EQ((std::set<ULong>{2, 3}), bound);
}

} // namespace
