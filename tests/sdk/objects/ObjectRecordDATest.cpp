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

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace Kst;

namespace {

const InternalAddress internal;
const ULong Interface = 107;
const ULong Gain = (Interface << 16) + 1;

// An object with a structure SV, its own DA, a DA the device keeps (without
// owning object) and a DA borrowed from a sibling, with an SV binding to each
// of the three.
class ObjectRecordDATest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        interface.addParameterDefinition(
            new DAParameterDefinition<float>(Gain, "p_Gain", 0, -120, 20, 0, 2, 1, "", ""));
        vd = new VD(1, 1120, "Preset", nullptr);
        device.getNode().addVD(vd);

        OxaObjectStructure structure;
        structure.addChild(
            new SVDefinition<float>(1, 0, "Level", "", SVDefinitionBase::FlagInPreset, 7, -10.0f, 10.0f, 1.5f));
        object = new OxaObject(5, 1701, "Gain1", &structure);
        vd->addChild(object);
        object->init(OxaObjectSettings());
        sibling = new OxaObject(6, 1702, "Gain2", nullptr);
        vd->addChild(sibling);

        auto* own = new DeviceAbstraction(2, "own", &interface, nullptr);
        own->setParentPO(object);
        object->addDA(2, "own", own, true);
        shared = new DeviceAbstraction(3, "shared", &interface, nullptr);
        device.getDeviceAbstractions()[shared->getAddress()] = shared;
        object->addDA(3, "shared", shared, false);
        auto* borrowed = new DeviceAbstraction(4, "borrowed", &interface, nullptr);
        borrowed->setParentPO(sibling);
        sibling->addDA(4, "borrowed", borrowed, true);
        object->addDA(4, "borrowed", borrowed, false);

        for (ULong daId : {2, 3, 4})
            object->bindSv(1, daId, Gain, "", false, false, DAParameterIndex());
        object->getSv(1, internal)->setOxaValue(OxaValue(4.0f), internal, false);
    }

    Device device{1, 0x12, 1110, "DEV"};
    DeviceAbstractionInterface interface {
        Interface, "Gain"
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
    std::unique_ptr<OxaObject> copy(new OxaObject(UWord(0)));
    copy->setParent(&copies);
    copy->readWithDevice(stream, &device);
    EXPECT_EQ(0u, stream.getWriteCount() - stream.getReadCount());

    EXPECT_EQ(4.0, copy->getSv(1, internal)->getOxaValue(internal, true).toDouble());
    ASSERT_TRUE(copy->hasDA(2));
    EXPECT_NE(object->getDA(2), copy->getDA(2));
    EXPECT_EQ(copy.get(), copy->getDA(2)->getParentPO());
    EXPECT_EQ(shared, copy->getDA(3));
    EXPECT_FALSE(copy->hasDA(4));

    std::set<ULong> bound;
    for (BindingCallback* binding : copy->getBindings())
        bound.insert(binding->getBinding().getInfo().getDAId());
    EXPECT_EQ((std::set<ULong>{2, 3}), bound);
}

} // namespace
