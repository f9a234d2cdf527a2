/*
 * Checks the functions that scripts call on a registered object: reading, setting and enabling
 * SVs, accessing device abstraction parameters, and receiving events. The fixture builds one
 * object with two recording SVs and a device abstraction, registers it with the manager and keeps
 * its handle as text. Scripts find the object's table under that handle, and the C++ side then
 * shows what arrived. Later tests cover how handles come and go, and how QRT.Find registers
 * objects of a node on demand.
 */
#include "abstractions/DAParameter.h"
#include "abstractions/DAParameterDefinition.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "scripting/LuaApi.h"
#include "scripting/ScriptManager.h"
#include "statevars/SVBase.h"
#include "support/FakeFloatSV.h"
#include "support/FakeVD.h"
#include "support/HandOver.h"
#include "support/TrustedLua.h"
#include "values/OxaUnits.h"
#include "values/OxaValue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Kst;

namespace {

// Records what the script functions hand to an SV.
class RecordingSV : public KstTest::FakeFloatSV
{
public:
    RecordingSV(OxaObject* owner, UWord id, ULong flags = 0x10000)
        : KstTest::FakeFloatSV(owner, id, flags)
    {
    }

    void setValueUnits(double units, const GlobalAddress&, bool notify) override
    {
        // Stored as OxaUnits, so the type of last tells which of the two setters the script call
        // chose.
        last = OxaValue(OxaUnits(units));
        lastNotify = notify;
        ++sets;
    }
    void setValueString(const OxaString& text, const GlobalAddress&, bool notify) override
    {
        last = OxaValue(text);
        lastNotify = notify;
        ++sets;
    }
    // Returns a value the test sets by hand. The setters do not touch it, so reading and writing
    // are checked independently.
    double getValueUnits(const GlobalAddress&, bool) override { return current; }

    OxaValue last;
    bool lastNotify = false;
    int sets = 0;
    double current = 0.0;
};

// Both ids carry the interface's 107 above the low 16 bits: 7012353 here and 7012354 for Meter.
const ULong FunctionsGain = (107u << 16) + 1;
const ULong Meter = (107u << 16) + 2;

class ScriptObjectFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing::internal::CaptureStdout();
        ASSERT_TRUE(manager.startup());
        testing::internal::GetCapturedStdout();

        object = KstTest::addChild(vd, std::make_unique<OxaObject>(5, 1701, "Gain1", nullptr));
        // The object takes ownership inside the lambda; level stays a plain pointer and is valid
        // only as long as the object keeps the SV.
        level = KstTest::handOver(std::make_unique<RecordingSV>(object, 3),
                                  [&](auto owned) { object->addSv(std::move(owned), "Level"); });
        // The additional 0x2 is what sets this SV apart from level; triggerEvents is expected to
        // pass over it.
        sensor = KstTest::handOver(std::make_unique<RecordingSV>(object, 4, 0x10000 | 0x2),
                                   [&](auto owned) { object->addSv(std::move(owned), "Meter"); });

        interface.addParameterDefinition(
            std::make_unique<DAParameterDefinition<float>>(FunctionsGain, "p_Gain", 0, -120, 20, 0, 1, 1, "", ""));
        // IsSensor stands where the gain definition has 0; otherwise the two definitions share the
        // same range of -120 to 20.
        interface.addParameterDefinition(std::make_unique<DAParameterDefinition<float>>(
            Meter, "s_Meter", DAParameterBase::IsSensor, -120, 20, 0, 1, 1, "", ""));
        auto ownedDa = std::make_unique<DeviceAbstraction>(2, "da_Gain", &interface, nullptr);
        da = ownedDa.get();
        da->setParentPO(object);
        object->addDA(2, "da_Gain", std::move(ownedDa));

        manager.addScriptedObject(object, false);
        // This text is fixed at set-up. After an object is removed and added again it names the
        // old handle, not the new one.
        handle = std::to_string(manager.handleOf(object));
    }

    void TearDown() override
    {
        // Unregistering comes first because the manager works with a plain pointer to an object
        // that vd owns.
        manager.removeScriptedObject(object);
        vd.removeChild(5);
    }

    // Runs a statement with the object's table as o and returns its number.
    double run(const std::string& body, double fallback = -1000)
    {
        // evaluateNumber accepts an expression, so the statements are wrapped in a function that
        // is called at once. Bodies end by returning a number other than -1000, which makes a
        // script error visible as the fallback.
        return manager.evaluateNumber("(function() local o = QRT.ObjectInstances[" + handle + "] " + body + " end)()",
                                      nullptr, fallback);
    }

    ScriptManager manager;
    KstTest::FakeVD vd{1, "Preset"};
    OxaObject* object = nullptr;
    RecordingSV* level = nullptr;
    RecordingSV* sensor = nullptr;
    DeviceAbstractionInterface interface {
        107, "zelGainDA"
    };
    DeviceAbstraction* da = nullptr;
    std::string handle;
};

TEST_F(ScriptObjectFunctionsTest, RegisteredObjectsGetTablesUnderTheirHandle)
{
    EXPECT_EQ(manager.findObject(manager.handleOf(object)), object);
    // Handles are opaque counters, not addresses.
    EXPECT_GT(manager.handleOf(object), 0);
    EXPECT_NE(manager.handleOf(object),
              static_cast<ScriptManager::ObjectHandle>(reinterpret_cast<std::intptr_t>(object)));
    // The count comes back only if the id matches; a mismatch gives false, which converts to 0.
    EXPECT_EQ(run("return o.id == " + handle + " and QRT.NumObjects"), 1);
    manager.addScriptedObject(object, false); // once only
    EXPECT_EQ(run("return QRT.NumObjects"), 1);

    // Removing an object that was never added must leave the count of registered objects alone.
    OxaObject stranger(9, 1701, "Other", nullptr);
    manager.removeScriptedObject(&stranger);
    EXPECT_EQ(run("return QRT.NumObjects"), 1);
}

TEST_F(ScriptObjectFunctionsTest, SetSvTakesUnitsOrText)
{
    EXPECT_EQ(run("o:setSv(3, 2.5) return 1"), 1);
    ASSERT_EQ(level->sets, 1);
    EXPECT_EQ(level->last.getType(), OxaType::Units);
    EXPECT_EQ(level->last.getValue<OxaUnits>().getValue(), 2.5);
    EXPECT_TRUE(level->lastNotify);

    // The SV was added as "Level", so finding it by 'level' shows that names match regardless of
    // case. Text goes to the string setter unparsed.
    EXPECT_EQ(run("o:setSv('level', '-3 dB') return 1"), 1);
    ASSERT_EQ(level->sets, 2);
    EXPECT_EQ(level->last.getType(), OxaType::String);
    EXPECT_EQ(level->last.getValue<OxaString>(), "-3 dB");

    // The three calls together add one set, taking the count from 2 to 3. None of them raises a
    // script error, otherwise the return would not be reached.
    EXPECT_EQ(run("o:setSv('3', 1) o:setSv(3, {}) o:setSv({}, 1) return 1"), 1);
    EXPECT_EQ(level->sets, 3);
}

TEST_F(ScriptObjectFunctionsTest, EnableSvReadsItsState)
{
    struct Case
    {
        const char* state;
        bool enabled;
    };
    // Text enables only if it is exactly 'enable', so 'Enable' and even '1' disable. A number
    // enables unless it is 0, and nil counts as false.
    const Case cases[] = {{"'enable'", true}, {"'Enable'", false}, {"0.5", true},  {"0", false},
                          {"true", true},     {"nil", false},      {"'1'", false}, {"false", false}};
    for (const Case& c : cases) {
        // Starting from the opposite state makes sure that the script call itself brings about the
        // expected one.
        level->setEnabled(!c.enabled, InternalAddress());
        EXPECT_EQ(run(std::string("o:enableSv('Level', ") + c.state + ") return 1"), 1) << c.state;
        EXPECT_EQ(level->isEnabled(), c.enabled) << c.state;
    }
}

TEST_F(ScriptObjectFunctionsTest, GetSvAndFailures)
{
    level->current = 4.25;
    EXPECT_EQ(run("return o:getSv('Level')"), 4.25);
    // A boolean names no SV. The result is 0 here, unlike the nil returned for an id that is not
    // found.
    EXPECT_EQ(run("return o:getSv(true)"), 0);

    testing::internal::CaptureStdout();
    // An unknown SV does not stop the script: the call prints a message and returns nil, and the
    // comparison after it still runs.
    EXPECT_EQ(run("return o:getSv(77) == nil and 1"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Open architecture exception! SV not found. SV id = 77\n");

    testing::internal::CaptureStdout();
    EXPECT_EQ(run("o:setSv('NoSuchSv', 1) return 2"), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Open architecture exception! SV not found. SV name = NoSuchSv\n");
}

TEST_F(ScriptObjectFunctionsTest, UnknownTablesAndBadSelf)
{
    // An unknown or stale handle, or no object table at all, is a script error.
    testing::internal::CaptureStdout();
    EXPECT_EQ(run("return QRT.ObjectMetatable.getSv({ id = 12345 }, 3)"), -1000);
    // The handle plus one belongs to no object, and 0/0 gives an id that is not a number; both
    // have to be refused before any SV is touched.
    EXPECT_EQ(run("QRT.ObjectMetatable.setSv({ id = " + handle + " + 1 }, 3, 1) return 1"), -1000);
    EXPECT_EQ(run("QRT.ObjectMetatable.setSv({ id = 0/0 }, 3, 1) return 1"), -1000);
    EXPECT_EQ(run("CsetSv(5, 3, 1) return 1"), -1000);
    EXPECT_EQ(run("return CgetParameter('x', 2, 1)"), -1000);
    // It is an ordinary Lua error, so a script may catch it with pcall and carry on.
    EXPECT_EQ(run("return pcall(CsetSv, { id = 12345 }, 3, 1) == false and 1"), 1);
    // Unlike a missing SV, a bad object table prints nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(level->sets, 0);
}

TEST_F(ScriptObjectFunctionsTest, ParametersThroughTheDeviceAbstraction)
{
    // The definition's lower limit is -120, so the -200 written by the script is read back as
    // -120.
    EXPECT_EQ(run("o:setParameter(2, " + std::to_string(FunctionsGain) + ", -200) return o:getParameter(2, "
                  + std::to_string(FunctionsGain) + ")"),
              -120);
    // The script gave no index, and the value is found at index (0, 0).
    EXPECT_EQ(da->getParameterDouble(FunctionsGain, DAParameterIndex(0, 0)), -120);

    // Cleared first, so that the flag seen afterwards can only come from startSensorRead, which
    // requests a read by marking the parameter as modified.
    da->clearParameterModified(Meter, DAParameterIndex(0, 0));
    EXPECT_EQ(run("o:startSensorRead(2, " + std::to_string(Meter) + ") return 1"), 1);
    EXPECT_TRUE(da->isParameterModified(Meter, DAParameterIndex(0, 0), false));

    testing::internal::CaptureStdout();
    // A missing device abstraction and a missing control are both reported by a message, and the
    // script runs on to its return.
    EXPECT_EQ(run("return o:getParameter(9, 1) == nil and 1"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Open architecture exception! Missing device abstraction. Id = 9\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(run("o:setParameter(2, 4711, 1) return 1"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Open architecture exception! Control not found. Control ID = 4711\n");
}

TEST_F(ScriptObjectFunctionsTest, TriggerEventsSkipsSensorsAndStrangers)
{
    // Handlers are added through runTrusted because expressions may not change the object's table.
    // The weights 1 and 100 show in the sum which handler ran.
    EXPECT_EQ(KstTest::runTrusted(manager.getVirtualMachine(),
                                  "local o = QRT.ObjectInstances[" + handle
                                      + "] QRT.Hits = 0 "
                                        "QRT.AddEvent(o, 3, function(object, sv) QRT.Hits = QRT.Hits + 1 end) "
                                        "QRT.AddEvent(o, 4, function(object, sv) QRT.Hits = QRT.Hits + 100 end) "
                                        "return 1"),
              1);
    const ScriptManager::ObjectHandle self = manager.handleOf(object);
    manager.triggerEvents(self, level);
    manager.triggerEvents(self, sensor);
    // No object has this handle, so nothing may be called; the null SV in the next call is ignored
    // as well. Only the first of the four calls counts, which leaves Hits at 1.
    manager.triggerEvents(self + 8, level);
    manager.triggerEvents(self, nullptr);
    EXPECT_EQ(run("return QRT.Hits"), 1);
}

TEST_F(ScriptObjectFunctionsTest, RemovedObjectsLeaveTheRegistry)
{
    // Saved now, because handleOf returns 0 once the object is removed.
    const ScriptManager::ObjectHandle old = manager.handleOf(object);
    manager.removeScriptedObject(object);
    EXPECT_EQ(manager.findObject(old), nullptr);
    EXPECT_EQ(manager.handleOf(object), 0);
    EXPECT_EQ(manager.evaluateNumber("QRT.ObjectInstances[" + handle + "] == nil and QRT.NumObjects", nullptr, -1), 0);
    // Registering again also gives TearDown an object to remove.
    manager.addScriptedObject(object, true);
    // A handle is never given out twice: the stale one stays unknown.
    const ScriptManager::ObjectHandle fresh = manager.handleOf(object);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(manager.findObject(old), nullptr);
    EXPECT_EQ(manager.evaluateNumber("QRT.ObjectInstances[" + std::to_string(fresh) + "] ~= nil and QRT.NumObjects",
                                     nullptr, -1),
              1);
}

TEST(ScriptFindObject, FindsObjectsOfTheNode)
{
    ScriptManager manager;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(manager.startup());
    testing::internal::GetCapturedStdout();

    // With no node set, Find returns nil and raises no error.
    EXPECT_EQ(manager.evaluateNumber("QRT.Find(1, 5) == nil and 1", nullptr, -1), 1);

    // Find looks up the VD by its first argument and the object inside it by the second, so this
    // test needs a real node holding VD 1 with object 5.
    Node node(0, 1110);
    auto ownedVd = std::make_unique<VD>(1, 1110, "Preset", nullptr);
    VD* vd = ownedVd.get();
    node.addVD(std::move(ownedVd));
    auto ownedObject = std::make_unique<OxaObject>(5, 1701, "Gain1", nullptr);
    OxaObject* object = ownedObject.get();
    vd->addChild(std::move(ownedObject));
    manager.setNode(&node);
    EXPECT_EQ(ScriptManager::getNode(manager.getVirtualMachine().getState()), &node);

    // The object was never added by hand: the first Find registers it and the second returns the
    // same table, which keeps the count at 1.
    EXPECT_EQ(manager.evaluateNumber("QRT.Find(1, 5) == QRT.Find(1, 5) and QRT.NumObjects", nullptr, -1), 1);
    const ScriptManager::ObjectHandle handle = manager.handleOf(object);
    EXPECT_EQ(manager.evaluateNumber("QRT.Find(1, 5).id", nullptr, -1), handle);
    EXPECT_EQ(manager.findObject(handle), object);
    // The finder may use the object's table but not change it.
    for (const char* change :
         {"QRT.Find(1, 5).id = 1", "QRT.Find(1, 5).x = string.rep('x', 1000)", "QRT.Find(1, 5).events[3] = {}",
          "rawset(QRT.Find(1, 5), 'id', 1)", "QRT.AddEvent(QRT.Find(1, 5), 3, print)"}) {
        // The inner function returns nothing, so a change that went through would make the
        // expression 1. Getting -1 therefore proves that an error stopped it.
        EXPECT_EQ(manager.evaluateNumber(std::string("(function() ") + change + " end)() or 1", nullptr, -1), -1)
            << change;
    }
    EXPECT_EQ(manager.evaluateNumber("QRT.Find(1, 5).id", nullptr, -1), handle);
    // Looks at the table from a chunk run through runTrusted, to see that no field and no event
    // handler was left behind by the refused changes.
    EXPECT_EQ(KstTest::runTrusted(manager.getVirtualMachine(), "local o = QRT.ObjectInstances[" + std::to_string(handle)
                                                                   + "] return o.x == nil and next(o.events) == nil"),
              1);

    testing::internal::CaptureStdout();
    // Covers both ways to miss: an unknown object in a known VD, and an unknown VD.
    EXPECT_EQ(manager.evaluateNumber("QRT.Find(1, 99) == nil and QRT.Find(7, 5) == nil and 1", nullptr, -1), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(out.rfind("Open architecture exception! ", 0), 0u) << out;

    // The node is declared after the manager and is destroyed before it, so the manager has to
    // give up both pointers here.
    manager.removeScriptedObject(object);
    manager.setNode(nullptr);
}

} // namespace
