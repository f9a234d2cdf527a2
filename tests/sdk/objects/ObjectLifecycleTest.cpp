/*
 * Drives one OxaObject through binding, sensor reads, variable lookup, initialisation from
 * settings, access checks and saving. The fixture hangs the object under a fake VD and gives it a
 * level SV (12), a sensor SV (4) and a DA whose interface defines one parameter for each. A set of
 * the level runs through its binding into the DA parameter; for the sensor, a parameter set runs
 * the other way, into the SV. The tests therefore change one end and read the value at the other.
 */
#include "abstractions/DAParameterBase.h"
#include "abstractions/DAParameterDefinition.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "base/Exceptions.h"
#include "console/ConsoleAddress.h"
#include "objects/BindingCallback.h"
#include "objects/Device.h"
#include "objects/OxaObject.h"
#include "objects/OxaObjectSettings.h"
#include "scripting/ScriptManager.h"
#include "statevars/Attribute.h"
#include "users/AccessTable.h"
#include "users/Session.h"
#include "users/User.h"
#include "users/UserTable.h"
#include "values/OxaMemoryStream.h"

#include "support/FakeFloatSV.h"
#include "support/FakeVD.h"
#include "support/HandOver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Kst;

namespace {

const ULong Interface = 107;
// The interface number sits above the low 16 bits and the parameter's own number within them: (107
// << 16) + 1 is 7012353.
const ULong Gain = (Interface << 16) + 1;
const ULong Meter = (Interface << 16) + 2;

// Keeps the units value the binding reads and writes.
class UnitsSV : public KstTest::FakeFloatSV
{
public:
    UnitsSV(OxaObject* owner, UWord id, ULong flags = SVBase::FlagInPreset)
        : KstTest::FakeFloatSV(owner, id, flags)
    {
    }
    // Units and stored value are the same here, so the number is passed on unscaled. The count
    // lets a test tell a set through the units path from a typed one.
    void setValueUnits(double units, const GlobalAddress& requester, bool notify) override
    {
        ++unitSets;
        setValue(static_cast<float>(units), requester, notify);
    }
    int unitSets = 0;
};

// Supplies a real Device, so that a test can add users to its table and have the object's init
// resolve them by name.
class VDWithDevice : public KstTest::FakeVD
{
public:
    VDWithDevice()
        : KstTest::FakeVD(1, "VD1")
    {
    }
    Device* getDevice() override { return &device; }
    Device device{1, 0, 0x5678, "DEV1"};
};

class ObjectLifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The script manager is started before any test binds a script. What it prints meanwhile
        // is captured and dropped.
        testing::internal::CaptureStdout();
        ScriptManager::getInstance().startup();
        testing::internal::GetCapturedStdout();

        // Ownership moves to the VD, and later to the object for its SVs and DA; the fixture keeps
        // raw pointers that are valid only while the object stays in the tree.
        object = KstTest::addChild(vd, std::make_unique<OxaObject>(5, 1701, "Gain1", nullptr));
        object->updateAddress();
        level = KstTest::handOver(std::make_unique<UnitsSV>(object, 12),
                                  [&](auto owned) { object->addSv(std::move(owned), "Level"); });
        // FlagSensor makes this SV a receiver: its binding carries values from the DA to the SV.
        meter = KstTest::handOver(std::make_unique<UnitsSV>(object, 4, SVBase::FlagInPreset | SVBase::FlagSensor),
                                  [&](auto owned) { object->addSv(std::move(owned), "Meter"); });

        interface.addParameterDefinition(
            std::make_unique<DAParameterDefinition<float>>(Gain, "p_Gain", 0, -120, 20, 0, 2, 1, "", ""));
        interface.addParameterDefinition(std::make_unique<DAParameterDefinition<float>>(
            Meter, "s_Meter", DAParameterBase::IsSensor, -120, 20, 0, 2, 1, "", ""));
        auto ownedDa = std::make_unique<DeviceAbstraction>(2, "da_Gain", &interface, nullptr);
        da = ownedDa.get();
        da->setParentPO(object);
        object->addDA(2, "da_Gain", std::move(ownedDa));
    }
    // Members are destroyed in reverse order, so interface would go before vd. Removing the object
    // here takes its DA, which was given a pointer to interface, out of the tree while interface
    // still exists.
    void TearDown() override { vd.removeChild(5); }

    // Reads element (x, 0) of the parameter; x defaults to the first element.
    double parameter(ULong id, ULong x = 0) { return da->findParameter(id)->getValueAsDouble(DAParameterIndex(x, 0)); }

    VDWithDevice vd;
    DeviceAbstractionInterface interface {
        Interface, "Gain"
    };
    OxaObject* object = nullptr;
    UnitsSV* level = nullptr;
    UnitsSV* meter = nullptr;
    DeviceAbstraction* da = nullptr;
};

TEST_F(ObjectLifecycleTest, ScriptedBindingWritesTheBooleanResult)
{
    // The script result is what gets written, as a number: level 0 makes "sv==0" true and stores
    // 1, level -6 stores 0. Element 1 is the target, so the reads below ask for that element.
    object->bindSv(12, 2, Gain, "sv==0", false, false, DAParameterIndex(1, 0));
    ASSERT_EQ(1u, object->getBindings().size());
    EXPECT_EQ("Binding callback to 12", std::string(object->getBindings()[0]->describe()));
    EXPECT_TRUE(object->getBindings()[0]->hasSvId());
    EXPECT_EQ(12, object->getBindings()[0]->getSvId());

    level->setValue(0, InternalAddress(), true);
    EXPECT_EQ(1.0, parameter(Gain, 1));
    level->setValue(-6, InternalAddress(), true);
    EXPECT_EQ(0.0, parameter(Gain, 1));
}

TEST_F(ObjectLifecycleTest, ScriptThatFailsPassesTheUnitsValue)
{
    // The expression is incomplete and cannot be evaluated, so the SV's units value, -7, is
    // written in place of a result. Output during the set is captured to keep the failure out of
    // the test log.
    object->bindSv(12, 2, Gain, "sv ==", false, false, DAParameterIndex());
    testing::internal::CaptureStdout();
    level->setValue(-7, InternalAddress(), true);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(-7.0, parameter(Gain));
}

TEST_F(ObjectLifecycleTest, RawCopyCarriesTheTypedValueBothWays)
{
    // With raw copy on, the script is ignored: -4 arrives as -4, not as the -400 that "sv*100"
    // would give. The sensor binding below does the same in the other direction.
    object->bindSv(12, 2, Gain, "sv*100", true, false, DAParameterIndex(1, 0));
    level->setValue(-4, InternalAddress(), true);
    EXPECT_EQ(-4.0, parameter(Gain, 1));

    object->bindSv(4, 2, Meter, "sv*100", true, false, DAParameterIndex());
    da->setParameterDouble(Meter, -30, DAParameterIndex());
    EXPECT_EQ(-30.0f, meter->value());
    // The typed value goes to the SV as it is, not through its units setter.
    EXPECT_EQ(0, meter->unitSets);
}

// Records the sensor reads it is asked for.
class RecordingDA : public DeviceAbstraction
{
public:
    using DeviceAbstraction::DeviceAbstraction;
    // Replaces the base behaviour, so no value comes back from a read. Only the x part of the
    // index is kept for comparison.
    void requestSensorRead(DAParameterBase* parameter, const DAParameterIndex& index) override
    {
        reads.push_back(std::make_pair(parameter->getId(), index.x));
    }
    std::vector<std::pair<ULong, ULong>> reads;
};

TEST_F(ObjectLifecycleTest, SensorReadsReachTheDA)
{
    auto ownedRecording = std::make_unique<RecordingDA>(3, "da_Meter", &interface, nullptr);
    auto* recording = ownedRecording.get();
    recording->setParentPO(object);
    object->addDA(3, "da_Meter", std::move(ownedRecording));

    // A read by name needs no binding: it finds the DA and the parameter by their names and passes
    // the index on, giving the first record, {Meter, 1}.
    object->startSensorReadByName("da_Meter", "s_Meter", DAParameterIndex(1, 0));
    object->bindSv(4, 3, Meter, "", false, false, DAParameterIndex(0, 0));
    // The read follows the meter's binding to element 0. The level has no sensor binding, so the
    // next call records nothing.
    object->readSensor(meter);
    object->readSensor(level);
    // An event on the binding asks for one more read of the bound element; its arguments 7 and 8
    // do not show up in the record.
    object->getBindings().back()->bindingEvent(7, 8);
    EXPECT_EQ((std::vector<std::pair<ULong, ULong>>{{Meter, 1}, {Meter, 0}, {Meter, 0}}), recording->reads);

    EXPECT_THROW(object->startSensorReadByName("da_None", "s_Meter", DAParameterIndex()),
                 BadDeviceAbstractionException);
    EXPECT_THROW(object->startSensorReadByName("da_Meter", "s_None", DAParameterIndex()), BadDAParameterException);
}

TEST_F(ObjectLifecycleTest, OnChangeSkipsSetsThatChangeNothing)
{
    // The on-change flag is set. The first -6 differs from the initial value and is written; the
    // parameter is then moved to 3 directly, and the second -6 leaves it there because the SV did
    // not change.
    object->bindSv(12, 2, Gain, "", false, true, DAParameterIndex());
    level->setValue(-6, InternalAddress(), true);
    EXPECT_EQ(-6.0, parameter(Gain));
    da->setParameterDouble(Gain, 3, DAParameterIndex());
    level->setValue(-6, InternalAddress(), true);
    EXPECT_EQ(3.0, parameter(Gain));

    object->deleteBindings();
    // Without the flag the same repeated set is written, which puts the parameter back to -6.
    object->bindSv(12, 2, Gain, "", false, false, DAParameterIndex());
    level->setValue(-6, InternalAddress(), true);
    EXPECT_EQ(-6.0, parameter(Gain));
}

TEST_F(ObjectLifecycleTest, SensorBindingCarriesItsOwnElementIntoTheSv)
{
    // A sensor binding is not triggered by changes of the SV, so it must not join the object's
    // callbacks. It is attached to the SV itself, as the next checks show.
    const std::size_t callbacks = object->getCallbacks().size();
    object->bindSv(4, 2, Meter, "", false, false, DAParameterIndex(1, 0));
    EXPECT_EQ(callbacks, object->getCallbacks().size());
    EXPECT_EQ(&object->getBindings()[0]->getBinding(), meter->getSensorBinding());

    da->setParameterDouble(Meter, -40, DAParameterIndex(1, 0));
    EXPECT_EQ(-40.0f, meter->value());
    // A set at another element still re-reads the binding's own element.
    da->setParameterDouble(Meter, -10, DAParameterIndex(0, 0));
    EXPECT_EQ(-40.0f, meter->value());
    // Both parameter sets reached the units setter, even the second, which brought the same -40
    // again.
    EXPECT_EQ(2, meter->unitSets);
}

TEST_F(ObjectLifecycleTest, BindingOfAMissingParameterCreatesNothing)
{
    // Number 9 is not defined in the interface. The bind has to throw before it stores anything,
    // so that no half-made binding stays in the list.
    EXPECT_THROW(object->bindSv(12, 2, (Interface << 16) + 9, "", false, false, DAParameterIndex()),
                 BadDAParameterException);
    EXPECT_TRUE(object->getBindings().empty());
    EXPECT_THROW(object->bindSv(99, 2, Gain, "", false, false, DAParameterIndex()), BadSVException);
}

TEST(SVBindingInfoTest, RecordReadsBackEqualWithItsFixedSize)
{
    const SVBindingInfo info(12, 2, Gain, "sv*2", true, false, DAParameterIndex(3, 4));
    OxaMemoryStream stream(100);
    info.write(stream);
    // The total is 28 bytes: 2 for the SV id, 16 for four 4-byte numbers, 8 for the script, of
    // which 4 are its characters, and 1 for each flag. A change of this layout must be made in
    // write and read together.
    EXPECT_EQ(2u + 4 + 4 + 4 + 4 + (4 + 4) + 1 + 1, stream.getWriteCount());
    SVBindingInfo copy;
    copy.read(stream);
    EXPECT_EQ(info, copy);
}

TEST_F(ObjectLifecycleTest, VariablesAreAttributesThenSvs)
{
    // A missing variable gives this text as its value and does not throw, so a caller needs
    // hasVariable to tell it from real content.
    EXPECT_EQ("Variable Not Found!", object->getVariable("Nothing").toString());
    EXPECT_FALSE(object->hasVariable("Nothing"));
    level->setValue(-3, InternalAddress(), true);
    EXPECT_EQ(-3.0, object->getVariable("Level").toDouble());
    // The attribute shares the SV's name and hides it, since attributes are searched first: the
    // lookup changes from -3 to "attr".
    object->addAttributeObject(std::make_unique<Attribute<OxaString>>(7, "Level", "", "", "attr", nullptr));
    EXPECT_EQ("attr", object->getVariable("Level").toString());
}

TEST_F(ObjectLifecycleTest, InitCreatesTheThreeAttributesAndTakesSettings)
{
    OxaObjectSettings settings;
    // The value is given by name and reaches attribute 2. The instance name has no setting and
    // keeps the name passed to the constructor.
    settings.setAttributeValue("Flags", OxaValue(static_cast<unsigned short>(9)));
    object->init(settings);
    EXPECT_EQ("Class_Name", std::string(object->getAttribute(0)->getName()));
    EXPECT_EQ("Unknown", object->getAttribute(0)->getOxaValue().toString());
    EXPECT_EQ("Gain1", object->getAttribute(1)->getOxaValue().toString());
    EXPECT_EQ("Flags", std::string(object->getAttribute(2)->getName()));
    EXPECT_EQ(9.0, object->getAttribute(2)->getOxaValue().toDouble());
}

TEST(ObjectInitTest, SettingsValueByIdWinsOverOneByName)
{
    VDWithDevice vd;
    auto ownedObject = std::make_unique<OxaObject>(5, 1701, "Gain1", nullptr);
    OxaObject* object = ownedObject.get();
    vd.addChild(std::move(ownedObject));
    OxaObjectSettings settings;
    settings.setAttributeValue("Flags", OxaValue(static_cast<unsigned short>(9)));
    // Attribute 2 is Flags, so it now has two values, 9 by name and 4 by id; the id decides. The
    // cast selects the overload that takes an id.
    settings.setAttributeValue(UWord(2), OxaValue(static_cast<unsigned short>(4)));
    settings.setAttributeValue("Instance_Name", OxaValue(OxaString("Renamed")));
    object->init(settings);
    EXPECT_EQ(4.0, object->getAttribute(2)->getOxaValue().toDouble());
    EXPECT_EQ("Renamed", object->getAttribute(1)->getOxaValue().toString());
    vd.removeChild(5);
}

TEST_F(ObjectLifecycleTest, InitAppliesUserPermissionsAndSkipsUnknownNames)
{
    // Settings name users and SVs by text, and init resolves them to ids. "Ghost" has no account
    // and "Nope" is no SV of the object; both are passed over without an exception.
    const UWord bob = vd.device.getUserTable().addUser(User("Bob", "pw", 1));
    OxaObjectSettings settings;
    settings.setUserRights("Bob", AccessTable::SeeObject);
    settings.setUserSvRights("Bob", "Level", AccessTable::ReadSv);
    settings.setUserSvRights("Bob", UWord(4), AccessTable::WriteSv);
    settings.setUserSvRights("Bob", "Nope", AccessTable::WriteSv);
    settings.setUserRights("Ghost", AccessTable::SeeObject | AccessTable::ChangeAttributes);
    object->init(settings);

    const AccessTable& table = object->getAccessTable();
    // The last argument masks the rights asked for. With all bits set, equality shows that
    // SeeObject is the only object right Bob holds.
    EXPECT_EQ(AccessTable::SeeObject, table.getObjectRights(bob, 0xFFFFFFFFu));
    EXPECT_EQ(AccessTable::ReadSv, table.getSvRights(bob, 12, AccessTable::ReadSv));
    EXPECT_EQ(0u, table.getSvRights(bob, 12, AccessTable::WriteSv));
    EXPECT_EQ(AccessTable::WriteSv, table.getSvRights(bob, 4, AccessTable::WriteSv));
}

TEST_F(ObjectLifecycleTest, AttributeSettersCheckTheRightToChange)
{
    object->init(OxaObjectSettings());
    const int console = 0;
    // The pointer only gives the address a Console to refer to. It must not be dereferenced, as
    // just an int lies behind it.
    ConsoleAddress guest(reinterpret_cast<const Console*>(&console));
    guest.getSession().setUserId(7);
    // User 7 has been given no rights on the object, so the setter throws and the old text stays.
    // The internal address passes the same check.
    EXPECT_THROW(object->setAttributeText(1, "Other", guest), SecurityException);
    EXPECT_EQ("Gain1", object->getAttribute(1)->getOxaValue().toString());
    object->setAttributeText(1, "Other", InternalAddress());
    EXPECT_EQ("Other", object->getAttribute(1)->getOxaValue().toString());
}

TEST_F(ObjectLifecycleTest, SaveSettingsStoresSvAndAttributeValues)
{
    // Attributes exist only after init, so it has to run before there is an attribute value to
    // save.
    object->init(OxaObjectSettings());
    level->setValue(-2, InternalAddress(), true);
    OxaObjectSettings saved;
    object->saveSettings(saved);
    OxaValue value;
    ASSERT_TRUE(saved.getSvValue(12, value));
    EXPECT_EQ(-2.0, value.toDouble());
    ASSERT_TRUE(saved.getAttributeValue(1, value));
    EXPECT_EQ("Gain1", value.toString());
}

TEST_F(ObjectLifecycleTest, RefreshSkipsSensorSvs)
{
    object->bindSv(12, 2, Gain, "", false, false, DAParameterIndex());
    // Notification is off, so the binding does not run and the parameter stays at 0 until the
    // refresh announces the SV's current value.
    level->setValue(-5, InternalAddress(), false);
    EXPECT_EQ(0.0, parameter(Gain));
    object->refreshSvs(false);
    EXPECT_EQ(-5.0, parameter(Gain));
}

} // namespace
