/*
 * Registers Lua class code with the factory singleton, which turns it into an ObjectScript,
 * creates an object of that class inside a fake VD, and then changes its SV to see which handlers
 * run. The handlers leave marks in the object's own Lua table, and the tests read those back as
 * numbers. Factory and script manager are shared by the whole process, so the fixture starts the
 * manager before each test and afterwards removes the object, the class and the manager in that
 * order. Class code has to be registered before an object is made, because creation refuses a
 * class without a script.
 */
#include "scripting/ScriptedProcessingObject.h"
#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "definitions/OxaObjectStructure.h"
#include "objects/Device.h"
#include "objects/OxaObject.h"
#include "objects/OxaObjectFactory.h"
#include "objects/OxaObjectSettings.h"
#include "scripting/ObjectScript.h"
#include "scripting/ScriptManager.h"
#include "scripting/ScriptedProcessingObjectFactory.h"
#include "support/FakeFloatSV.h"
#include "support/FakeVD.h"
#include "support/HandOver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

using namespace Kst;

namespace {

// A float SV whose engineering-unit setter stores like the plain setter,
// so that Lua handlers can change it.
class UnitsSV : public KstTest::FakeFloatSV
{
public:
    using KstTest::FakeFloatSV::FakeFloatSV;
    // Requester and notify are passed on untouched, so a caller that asks for notification gets
    // the same one as with setValue().
    void setValueUnits(double units, const GlobalAddress& requester, bool notify) override
    {
        setValue(static_cast<float>(units), requester, notify);
    }
};

// Gives the tests the file-based registration the program keeps to itself.
class FileFactory : public ScriptedProcessingObjectFactory
{
public:
    using ScriptedProcessingObjectFactory::addClassFromFile;
};

// The Lua sources below spell this id out as 7301, so a change here has to be repeated in them.
const UWord ScriptedClass = 7301;

// A test root that has a device, as initialisation needs one.
class VDWithDevice : public KstTest::FakeVD
{
public:
    VDWithDevice()
        : KstTest::FakeVD(1, "Preset")
    {
    }
    // The device is a member of the root; the pointer is valid as long as the root lives and must
    // not be deleted.
    Device* getDevice() override { return &device; }
    Device device{1, 0, 1110, "Dev"};
};

class ScriptedProcessingObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Keeps whatever startup prints out of the test log.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(manager().startup());
        testing::internal::GetCapturedStdout();
    }

    void TearDown() override
    {
        // vd is a member and is destroyed only after TearDown() has returned. Without this step
        // the object would still exist when its class is removed and the manager shuts down. The
        // pointer is null in tests that make no object.
        if (object)
            vd.removeChild(object->getId());
        // Also runs after tests that never added the class here or have already removed it, so
        // removeClass() has to accept an id that is not registered.
        factory().removeClass(ScriptedClass);
        manager().shutdown();
    }

    static ScriptManager& manager() { return ScriptManager::getInstance(); }
    static ScriptedProcessingObjectFactory& factory() { return ScriptedProcessingObjectFactory::getInstance(); }

    // No test expects -1000, so a fallback to it shows up as a failed comparison instead of
    // passing for a result.
    double lua(const std::string& expression) { return manager().evaluateNumber(expression, nullptr, -1000); }

    // A field that the class's handlers wrote into the object's own table.
    double field(const std::string& name)
    {
        // With handle 5 and the name Calls this evaluates QRT.ObjectInstances[5].Calls. The handle
        // is looked up from object, so makeObject() must have run first.
        return manager().evaluateNumber(
            "QRT.ObjectInstances[" + std::to_string(manager().handleOf(object)) + "]." + name, nullptr, -1000);
    }

    // Creates an object of the scripted class with one SV (id 3) in the VD.
    ScriptedProcessingObject* makeObject()
    {
        // Throws when the class has no script, so tests call addClass() or addClassScript() before
        // they get here.
        auto ownedCreated = factory().create(4, ScriptedClass, "Scripted", nullptr);
        // The plain pointer is taken now because the owning pointer is given to the VD below,
        // while the SV still has to be added to the object.
        OxaObject* created = ownedCreated.get();
        object = dynamic_cast<ScriptedProcessingObject*>(created);
        // The ASSERT macros return without a value and do not compile in a function that returns
        // one, so a failed cast is recorded here and the function goes on.
        EXPECT_NE(object, nullptr);
        vd.addChild(std::move(ownedCreated));
        // Ownership of the SV moves into the object, while sv keeps a plain pointer for the tests
        // to change and read it.
        sv = KstTest::handOver(std::make_unique<UnitsSV>(created, 3),
                               [&](auto owned) { created->addSv(std::move(owned), "Level"); });
        return object;
    }

    VDWithDevice vd;
    // Neither this nor sv owns anything: the VD holds the object and the object holds the SV. Both
    // stay null until makeObject() is called.
    ScriptedProcessingObject* object = nullptr;
    UnitsSV* sv = nullptr;
};

TEST_F(ScriptedProcessingObjectTest, ClassCodeBuildsTheClassTableAndTakesOverTheClassId)
{
    factory().addClass(ScriptedClass, "", "");
    EXPECT_EQ(factory().getClassScript(ScriptedClass), nullptr);
    // count() looks without inserting, whereas operator[] as used further down would add an entry
    // for a missing id.
    EXPECT_EQ(OxaObjectFactory::creators().count(ScriptedClass), 0u);

    factory().addClass(
        ScriptedClass, "",
        "function(self, sv, value) self.SeenSv = sv self.SeenValue = value self.Calls = (self.Calls or 0) + 1 end");
    ObjectScript* script = factory().getClassScript(ScriptedClass);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(OxaObjectFactory::creators()[ScriptedClass], &factory());
    EXPECT_FALSE(script->hasInit());
    EXPECT_TRUE(script->hasOnSvChange());
    EXPECT_FALSE(script->hasValidateSvChange());
    EXPECT_FALSE(script->hasOnParameterChange());

    makeObject();
    // Handle and object must lead to each other, since field() finds the Lua table by handle.
    EXPECT_EQ(manager().findObject(manager().handleOf(object)), object);
    // The handler runs inside setValue(), so its marks can be read on the next line. 2.5 is exact
    // both as a float and as a double, which makes the plain comparison sound.
    sv->setValue(2.5f, InternalAddress(), true);
    EXPECT_EQ(field("SeenSv"), 3);
    EXPECT_EQ(field("SeenValue"), 2.5);
    EXPECT_EQ(field("Calls"), 1);
    sv->setValue(2.5f, InternalAddress(), true); // unchanged: no handler
    EXPECT_EQ(field("Calls"), 1);
    EXPECT_EQ(object->getNestingDepth(), 0);
}

TEST_F(ScriptedProcessingObjectTest, SixthNestedChangeIsRefusedAndTheDepthUnwinds)
{
    // The handler counts before it sets the SV, so a run whose own change is refused is still
    // counted.
    factory().addClass(ScriptedClass, "",
                       "function(self, sv, value) self.Nested = (self.Nested or 0) + 1 self:setSv(sv, value + 1) end");
    makeObject();

    testing::internal::CaptureStdout();
    // Handler 1 sees 1 and stores 2, handler 2 sees 2 and stores 3, and so on until handler 5 sees
    // 5 and stores 6. The notification for 6 would be the sixth level and is refused, which leaves
    // Nested at 5 and the SV at 6.
    sv->setValue(1.0f, InternalAddress(), true);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Recursion detected in onSVChange"), std::string::npos) << output;
    EXPECT_EQ(field("Nested"), ScriptedProcessingObject::MaxNesting);
    EXPECT_EQ(object->getNestingDepth(), 0);
    // The refused sixth change was stored before its notification failed.
    EXPECT_EQ(sv->value(), 6.0f);

    testing::internal::CaptureStdout();
    // A depth that had not gone back to zero would refuse handlers too early here. Nested lives on
    // in the object's table, so five more runs bring it from 5 to 10.
    sv->setValue(100.0f, InternalAddress(), true);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(field("Nested"), 2 * ScriptedProcessingObject::MaxNesting);
}

TEST_F(ScriptedProcessingObjectTest, BrokenClassCodeStillGivesScriptedObjectsThatRunNoLua)
{
    testing::internal::CaptureStdout();
    // The second line does not parse, yet the class still gets an ObjectScript, only one without
    // handlers. That script is what lets makeObject() succeed below.
    factory().addClassScript(ScriptedClass, "QRT.AddObjectClass(7301)\r\nthis is not lua");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(factory().getClassScript(ScriptedClass), nullptr);
    EXPECT_FALSE(factory().getClassScript(ScriptedClass)->hasOnSvChange());
    makeObject();
    sv->setValue(9.0f, InternalAddress(), true);
    EXPECT_EQ(sv->value(), 9.0f);
}

TEST_F(ScriptedProcessingObjectTest, RecompilingReplacesTheHandlersOfTheSameClassTable)
{
    factory().addClass(ScriptedClass, "", "function(self, sv, value) self.Which = 1 end");
    ObjectScript* first = factory().getClassScript(ScriptedClass);
    factory().addClass(ScriptedClass, "function(self) end\n", "function(self, sv, value) self.Which = 2 end");
    // Recompiling refills the existing ObjectScript, so a pointer fetched earlier stays valid and
    // reports the new handlers.
    EXPECT_EQ(factory().getClassScript(ScriptedClass), first);
    EXPECT_TRUE(first->hasInit());
    // makeObject() is evaluated as the argument and also sets sv, which the next line needs.
    EXPECT_TRUE(first->callInit(makeObject()));
    sv->setValue(1.0f, InternalAddress(), true);
    EXPECT_EQ(field("Which"), 2);
}

TEST_F(ScriptedProcessingObjectTest, ValidateHandlerStoresItsResultWithoutNotification)
{
    // addClass() is given just an init and an SV change handler, so a validate handler has to come
    // in through the complete class source.
    factory().addClassScript(ScriptedClass,
                             "QRT.AddObjectClass(7301)\r\n"
                             "QRT.ObjectClasses[7301].validateSvChange = "
                             "function(self, sv, value) if value > 10 then return 10 end return value end");
    ObjectScript* script = factory().getClassScript(ScriptedClass);
    ASSERT_TRUE(script->hasValidateSvChange());
    makeObject();
    // Notification is off so that the explicit call below is the one run of the handler. 4 is not
    // above 10 and comes back unchanged, hence the false.
    sv->setValue(4.0f, InternalAddress(), false);
    EXPECT_FALSE(script->callValidateSvChange(object, 3, sv));
    // 40 is above 10, so the handler returns 10. The call then answers true, keeps 10 as the
    // validated value and writes it to the SV.
    sv->setValue(40.0f, InternalAddress(), false);
    EXPECT_TRUE(script->callValidateSvChange(object, 3, sv));
    EXPECT_EQ(script->getValidatedValue(), 10.0);
    EXPECT_EQ(sv->value(), 10.0f);
}

TEST_F(ScriptedProcessingObjectTest, ClassWithoutScriptIsRefusedAndRemovalFreesTheId)
{
    EXPECT_THROW(factory().create(1, ScriptedClass, "x", nullptr), BadProcessingObjectTypeException);
    EXPECT_THROW(factory().createEmpty(ScriptedClass), BadProcessingObjectTypeException);

    factory().addClass(ScriptedClass, "", "function(self, sv, value) end");
    std::unique_ptr<OxaObject> empty(factory().createEmpty(ScriptedClass));
    EXPECT_NE(dynamic_cast<ScriptedProcessingObject*>(empty.get()), nullptr);
    // The object goes before its class is removed, the same order that TearDown() keeps.
    empty.reset();
    std::unique_ptr<OxaObjectStructure> structure(factory().newStructure());
    EXPECT_NE(structure, nullptr);

    factory().removeClass(ScriptedClass);
    EXPECT_EQ(factory().getClassScript(ScriptedClass), nullptr);
    EXPECT_EQ(OxaObjectFactory::creators().count(ScriptedClass), 0u);
}

TEST_F(ScriptedProcessingObjectTest, ScriptFilesThatCannotBeOpenedRegisterNothing)
{
    // A second factory with class scripts of its own, used because addClassFromFile() is reachable
    // only through the derived type.
    FileFactory files;
    const std::string missing = "/nonexistent/dir/class.lua";
    testing::internal::CaptureStdout();
    files.addClassFromFile(ScriptedClass, missing);
    // The failure is reported on stdout and not by an exception, so the whole message including
    // its newline is compared.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to open file " + missing + "\n");
    EXPECT_EQ(files.getClassScript(ScriptedClass), nullptr);

    const std::string path = testing::TempDir() + "scripted_class.lua";
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before it is read.
    std::ofstream(path) << "QRT.AddObjectClass(7301)\r\nQRT.ObjectClasses[7301].onSvChange = function() end";
    files.addClassFromFile(ScriptedClass, path);
    ASSERT_NE(files.getClassScript(ScriptedClass), nullptr);
    EXPECT_TRUE(files.getClassScript(ScriptedClass)->hasOnSvChange());
    // TearDown() cleans up the singleton only, and this factory is a local that ends with the
    // test.
    files.removeClass(ScriptedClass);
}

TEST_F(ScriptedProcessingObjectTest, InitRunsTheClassInitHandlerAfterTheObjectIsInitialised)
{
    factory().addClass(ScriptedClass,
                       "function(self) self.InitCalls = (self.InitCalls or 0) + 1 self.InitLevel = self:getSv(3) end\n",
                       "function(self, sv, value) end");
    makeObject();
    // Set silently before init() so that the init handler finds 2.5 when it reads SV 3.
    sv->setValue(2.5f, InternalAddress(), false);
    OxaObjectSettings settings;
    settings.setAttributeValue(OxaString("Instance_Name"), OxaValue(OxaString("Renamed")));
    object->init(settings);
    EXPECT_EQ(object->getAttribute(1)->getOxaValue().getValue<OxaString>(), OxaString("Renamed"));
    // Exactly one run in total: creating the object and adding it to the VD must not have called
    // the init handler as well.
    EXPECT_EQ(field("InitCalls"), 1);
    EXPECT_EQ(field("InitLevel"), 2.5);
}

// Class code runs in its class's own environment: it may define its own class
// table, nothing shared, and its handlers run under the same limits as any
// script.
TEST_F(ScriptedProcessingObjectTest, HostileClassCodeFailsAndChangesNothingShared)
{
    // Each case starts with the one registration its class is allowed, so a failure is due to the
    // code that follows.
    const std::string own = "QRT.AddObjectClass(7301)\r\n";
    struct Case
    {
        std::string code;
        // Means that the code ran to its end, not just that it parsed: an endless loop is valid
        // Lua and still counts as false here.
        bool compiles;
    };
    // The last case is the counterpart to the others. It assigns a global name as well, but the
    // name lands in the class's own environment, so it is accepted.
    const Case cases[] = {
        {own + "QRT.ObjectClasses[1] = {}", false},
        {own + "QRT.AddObjectClass(999)", false},
        {own + "QRT.ObjectClasses[7302].onSvChange = function() end", false},
        {own + "_G.Shared = 1", false},
        {own + "string.len = nil", false},
        {own + "setfenv(0, {})", false},
        {own + "setmetatable(QRT.ObjectMetatable, nil)", false},
        {own + "getmetatable(QRT.ObjectClasses[7301]).setSv = nil", false},
        {own + "while true do end", false},
        {own + "local s = 'x' while true do s = s .. s end", false},
        {own + "QRT.RemoveObject(1)", false},
        {own + "ClassLocal = 5 QRT.ObjectClasses[7301].onSvChange = function(self) self.Seen = ClassLocal end", true},
    };
    CLuaVirtualMachine& vm = manager().getVirtualMachine();
    // A small limit ends the string-doubling cases quickly: starting from one byte, the 23rd
    // doubling alone would need 2^23 bytes, which is the whole 8 MiB.
    vm.setMemoryLimit(8u * 1024u * 1024u);
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        const bool compiled = manager().runClassCode(ScriptedClass, c.code);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(compiled, c.compiles) << c.code << "\n  " << manager().getLastError();
    }
    // In Lua, "and" yields its last operand when all before it hold, so 2 means that both foreign
    // tables are absent and string.len still works. A failed check yields false, not a number.
    EXPECT_EQ(lua("QRT.ObjectClasses[1] == nil and QRT.ObjectClasses[999] == nil and string.len('ab')"), 2);
    // Lua's "or" skips nil, so 0 shows that neither name reached the environment of ordinary
    // expressions, although the accepted case did set ClassLocal.
    EXPECT_EQ(lua("Shared or ClassLocal or 0"), 0);
    EXPECT_EQ(lua("QRT.ObjectMetatable.setSv == CsetSv and 1"), 1);

    // Handlers that never end or blow up memory fail; the SV change stands.
    factory().addClass(ScriptedClass, "",
                       "function(self, sv, value) self.Calls = (self.Calls or 0) + 1 "
                       "if value > 5 then while true do end end "
                       "if value < 0 then local s = 'x' while true do s = s .. s end end end");
    makeObject();
    // 1 and 2 run through normally, 9 enters the endless loop and -3 the growing string. The new
    // value is stored before the handler runs, so it stays when the handler is stopped.
    for (float value : {1.0f, 9.0f, -3.0f, 2.0f}) {
        sv->setValue(value, InternalAddress(), true);
        EXPECT_EQ(sv->value(), value);
    }
    // Calls is raised before either loop starts, so stopped runs count too. Reaching 4 also shows
    // that 2 still found a working handler after two failures.
    EXPECT_EQ(field("Calls"), 4);
    EXPECT_EQ(lua("floor(2.5)"), 2);
    // The limit was set on the VM of the shared manager, so it is put back by hand.
    vm.setMemoryLimit(CLuaVirtualMachine::kDefaultMemoryLimit);
}

} // namespace
