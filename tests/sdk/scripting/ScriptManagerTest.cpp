/*
 * Checks how the manager evaluates Lua expressions to numbers and texts, and what its global
 * script sets up. Expressions go in with an optional variable context and a fallback; a failed
 * evaluation must give the fallback or leave the output untouched. The fixture starts a new
 * manager for each test and compares the Lua stack height before and after. Tests of the QRT
 * tables run chunks through KstTest::runTrusted, since those chunks change shared tables. The last
 * test uses a manager that was never started.
 */
#include "scripting/ScriptManager.h"
#include "definitions/ScriptVariableContext.h"
#include "scripting/CLuaVirtualMachine.h"
#include "scripting/LuaApi.h"
#include "support/TrustedLua.h"
#include "values/OxaValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

using namespace Kst;

namespace {

// Variable source backed by a map. It counts lookups and can run a callback in the middle of one,
// which lets a test start a second evaluation while the first is still running.
class MapContext : public ScriptVariableContext
{
public:
    explicit MapContext(ScriptVariableContext* parent = nullptr)
        : m_parent(parent)
    {
    }
    OxaValue getVariable(const OxaString& name) override
    {
        ++lookups;
        if (onLookup)
            onLookup();
        // at() throws for an unknown name, so a caller has to ask hasVariable first.
        return m_values.at(name);
    }
    bool hasVariable(const OxaString& name) override { return m_values.count(name) != 0; }
    ScriptVariableContext* getParentContext() override { return m_parent; }
    void set(const OxaString& name, const OxaValue& value) { m_values[name] = value; }

    int lookups = 0;
    std::function<void()> onLookup;

private:
    std::map<OxaString, OxaValue> m_values;
    ScriptVariableContext* m_parent;
};

class ScriptManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Startup prints one line on success. Capturing it checks the exact text and keeps it out
        // of the captures that the tests make themselves.
        testing::internal::CaptureStdout();
        const bool ok = manager.startup();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Global script compiled ok! \n");
        ASSERT_TRUE(ok);
        state = manager.getVirtualMachine().getState();
        depth = lua_gettop(state);
    }
    // Every evaluation has to pop what it pushed, whether it succeeded or failed; a single value
    // left behind makes the height differ from the one after startup.
    void TearDown() override { EXPECT_EQ(lua_gettop(state), depth); }

    ScriptManager manager;
    lua_State* state = nullptr;
    int depth = 0;
};

TEST_F(ScriptManagerTest, NumbersFromExpressions)
{
    struct Case
    {
        const char* expression;
        double expected;
    };
    // None of the successful cases yields 99, so this result can only mean that the fallback was
    // used.
    const double fallback = 99;
    // A list such as "1, 2" gives its last value, numeric text and booleans convert, and bor(1, 4)
    // + lshift(1, 3) is 5 + 8 = 13. Syntax errors, nil, tables, functions and text that is no
    // number give the fallback, and so do an endless loop and calls into os, io, debug or the
    // loaders. "1 end x = (2" checks that text cannot close the code wrapped around it.
    const Case cases[] = {
        {"floor(2.5)", 2},
        {"band(6, 3)", 2},
        {"bor(1, 4) + lshift(1, 3)", 13},
        {"ceil(pi)", 4},
        {"math.log10(100)", 2},
        {"1, 2", 2},
        {"'12'", 12},
        {"true", 1},
        {"false", 0},
        {"tonumber('7')", 7},
        {"string.len('abc')", 3},
        {"", fallback},
        {"1 +", fallback},
        {"unknownName", fallback},
        {"unknownName + 1", fallback},
        {"'twelve'", fallback},
        {"tohex(255)", fallback},
        {"nil", fallback},
        {"{}", fallback},
        {"print", fallback},
        {"1 end x = (2", fallback},
        {"os.exit()", fallback},
        {"io.open('/etc/passwd')", fallback},
        {"while true do end", fallback},
        {"(function() while true do end end)()", fallback},
        {"dofile('/etc/passwd')", fallback},
        {"loadstring('return 1')()", fallback},
        {"require('os')", fallback},
        {"debug.getinfo(1)", fallback},
        {"package.loaded", fallback},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        const double result = manager.evaluateNumber(c.expression, nullptr, fallback);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.expression;
        EXPECT_EQ(result, c.expected) << c.expression;
    }
    // This overload takes no context; 0.0 is the fallback.
    EXPECT_EQ(manager.evaluateNumber("floor(2.5)", 0.0), 2);
}

TEST_F(ScriptManagerTest, TextsFromExpressions)
{
    struct Case
    {
        const char* expression;
        const char* expected;
    };
    // Numbers become text with 14 significant digits, so 1/3 ends after fourteen threes. Unlike
    // evaluateNumber, "1, 2" counts as a failure here and leaves "keep" in place.
    const Case cases[] = {
        {"'abc'", "abc"},     {"1/3", "0.33333333333333"},
        {"10", "10"},         {"2^60", "1.1529215046068e+18"},
        {"'L' .. 'R'", "LR"}, {"true", "true"},
        {"1, 2", "keep"},     {"{}", "keep"},
        {"", "keep"},         {"nil", "keep"},
        {"x +", "keep"},      {"os.getenv('HOME')", "keep"},
    };
    for (const Case& c : cases) {
        OxaString result = "keep";
        manager.evaluateText(c.expression, nullptr, result);
        EXPECT_EQ(result, c.expected) << c.expression;
    }
}

TEST_F(ScriptManagerTest, NumberOrText)
{
    OxaString text = "none";
    double number = -1;
    // The return value is true for a number and false for text. '12' therefore stays text,
    // although evaluateNumber would convert it, and number keeps its -1.
    EXPECT_FALSE(manager.evaluateNumberOrText("'12'", nullptr, text, number));
    EXPECT_EQ(text, "12");
    EXPECT_EQ(number, -1);
    EXPECT_TRUE(manager.evaluateNumberOrText("false", nullptr, text, number));
    EXPECT_EQ(number, 0);
    EXPECT_TRUE(manager.evaluateNumberOrText("2 * 1.5", nullptr, text, number));
    EXPECT_EQ(number, 3);
    text = "none";
    number = -1;
    // Failures also return false but write neither output, so a caller can tell them from text
    // only by presetting text, as done here.
    EXPECT_FALSE(manager.evaluateNumberOrText("{}", nullptr, text, number));
    EXPECT_FALSE(manager.evaluateNumberOrText("1, 2", nullptr, text, number));
    EXPECT_FALSE(manager.evaluateNumberOrText("while true do end", nullptr, text, number));
    EXPECT_EQ(text, "none");
    EXPECT_EQ(number, -1);
}

TEST_F(ScriptManagerTest, NamesResolveThroughTheContextChain)
{
    MapContext outer;
    outer.set("Chan", OxaValue(static_cast<unsigned char>(3)));
    outer.set("MonoSub", OxaValue(1));
    outer.set("Name", OxaValue(OxaString("Left")));
    outer.set("max", OxaValue(7.5));
    // The inner context hides the outer one name by name: Chan is 5 through inner and 3 through
    // outer, while MonoSub is found only by going on to the parent.
    MapContext inner(&outer);
    inner.set("Chan", OxaValue(5));

    EXPECT_EQ(manager.evaluateNumber("Chan * 2", &inner, 0), 10);
    EXPECT_EQ(manager.evaluateNumber("Chan * 2", &outer, 0), 6);
    EXPECT_EQ(manager.evaluateNumber("MonoSub", &inner, 0), 1);
    EXPECT_EQ(manager.evaluateNumber("max", &inner, 0), 7.5); // hides math.max
    EXPECT_EQ(manager.evaluateNumber("max", nullptr, 0), 0); // a function is no number
    EXPECT_EQ(manager.evaluateNumber("math.max(1, 4)", &inner, 0), 4);
    OxaString text;
    manager.evaluateText("Name .. '_' .. Chan", &inner, text);
    EXPECT_EQ(text, "Left_5");
    // Without a context the name is simply unknown; nothing of the earlier contexts lingers.
    EXPECT_EQ(manager.evaluateNumber("Chan", nullptr, -1), -1);
}

TEST_F(ScriptManagerTest, ContextIsRestoredAfterNestedEvaluations)
{
    MapContext nestedContext;
    nestedContext.set("b", OxaValue(5));
    MapContext outer;
    outer.set("a", OxaValue(10));
    outer.set("c", OxaValue(100));
    double nested = 0;
    // Runs inside the lookup of a and again inside that of c. Each nested evaluation installs
    // nestedContext, so outer must be put back afterwards or c would not be found and the sum 10 +
    // 100 would fail.
    outer.onLookup = [&] { nested = manager.evaluateNumber("b", &nestedContext, -1); };

    EXPECT_EQ(manager.evaluateNumber("a + c", &outer, -1), 110);
    EXPECT_EQ(nested, 5);
    EXPECT_EQ(outer.lookups, 2);
    EXPECT_EQ(ScriptManager::getContext(state), nullptr);
    EXPECT_EQ(manager.evaluateNumber("CgetVariable('a')", nullptr, -1), -1);
}

TEST_F(ScriptManagerTest, ScriptsPrintNothing)
{
    testing::internal::CaptureStdout();
    manager.evaluateNumber("print('hello', 1, nil)", nullptr, 0);
    manager.evaluateNumber("QRT.Print('x')", nullptr, 0);
    manager.evaluateNumber("Cprint('y')", nullptr, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ScriptManagerTest, GlobalScriptTables)
{
    struct Case
    {
        const char* chunk;
        double expected;
    };
    // The cases share one Lua state and depend on their order: class 5 is added by the second and
    // used by the third and the last, and object 42 is added before it is removed. Both removals
    // return a false value, so the expression goes on to the count, which has gone from 1 to -1.
    const Case cases[] = {
        {"return QRT.NumObjectClasses + QRT.NumDeviceAbstractionClasses + QRT.NumObjects + QRT.NumDeviceAbstractions",
         0},
        {"return QRT.AddObjectClass(5) ~= nil and QRT.AddObjectClass(5) == nil and QRT.NumObjectClasses", 1},
        {"return QRT.ObjectClasses[5].setSv == CsetSv and QRT.ObjectClasses[5].__index == QRT.ObjectClasses[5]", 1},
        {"return QRT.AddDeviceAbstractionClass(9) ~= nil and QRT.NumDeviceAbstractionClasses", 1},
        {"return QRT.ObjectMetatable.__index == QRT.ObjectMetatable and QRT.ObjectMetatable.setSv == CsetSv", 1},
        {"return QRT.DeviceAbstractionMetatable.get == CgetParameter and "
         "QRT.DeviceAbstractionMetatable.createByteControl == nil",
         1},
        {"return QRT.AddObject(1, 42).id == 42 and QRT.NumObjects", 1},
        {"return QRT.RemoveObject(42) or QRT.RemoveObject(42) or QRT.NumObjects", -1},
        {"return QRT.ExpressionEnvironmentMt._G == _G", 1},
        {"return select('#', QRT.GetObjectFunctions(5))", 4},
    };
    CLuaVirtualMachine& vm = manager.getVirtualMachine();
    for (const Case& c : cases)
        EXPECT_EQ(KstTest::runTrusted(vm, c.chunk, 1000), c.expected) << c.chunk;
    // Class 6 was never added, so no number comes back and the 1000 passed in is returned.
    EXPECT_EQ(KstTest::runTrusted(vm, "return QRT.GetObjectFunctions(6)", 1000), 1000);
    // Expressions read the same tables.
    EXPECT_EQ(manager.evaluateNumber("QRT.NumObjects", nullptr, 1000), -1);
    EXPECT_EQ(manager.evaluateNumber("QRT.ObjectClasses[5].setSv == CsetSv", nullptr, 1000), 1);
}

TEST_F(ScriptManagerTest, EventsAndScriptedInstances)
{
    // The handler adds the SV id it receives. Adding the same function twice must count once: the
    // first trigger gives 3 and not 6, SV 4 has no handler, and after RemoveEvent the last trigger
    // adds nothing. If init had not run, started would be nil and the result -1.
    const char* setup = "local class = QRT.AddObjectClass(7)"
                        "  function class.init(self) self.started = true end"
                        "  local o = QRT.AddScriptedObject(7, 1234)"
                        "  QRT.CallObjectInit(1234)"
                        "  QRT.Hits = 0"
                        "  local function hit(object, sv) QRT.Hits = QRT.Hits + sv end"
                        "  QRT.AddEvent(o, 3, hit)"
                        "  QRT.AddEvent(o, 3, hit)"
                        "  QRT.TriggerEvents(1234, 3)"
                        "  QRT.TriggerEvents(1234, 4)"
                        "  QRT.RemoveEvent(o, 3, hit)"
                        "  QRT.TriggerEvents(1234, 3)"
                        "  return o.started and QRT.Hits";
    testing::internal::CaptureStdout();
    const double hits = KstTest::runTrusted(manager.getVirtualMachine(), setup, -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(hits, 3);
}

TEST(ScriptManagerLifecycle, NothingEvaluatesBeforeStartup)
{
    // There is no Lua state yet, so evaluations must fail in the usual way, and setContext and
    // shutdown must also cope without one.
    ScriptManager manager;
    EXPECT_EQ(manager.evaluateNumber("1", nullptr, 5), 5);
    OxaString text = "keep";
    manager.evaluateText("'x'", nullptr, text);
    EXPECT_EQ(text, "keep");
    double number = 0;
    EXPECT_FALSE(manager.evaluateNumberOrText("1", nullptr, text, number));
    manager.setContext(nullptr);
    manager.shutdown();
}

} // namespace
