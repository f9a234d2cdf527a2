/*
 * Checks that scripts cannot damage the Lua state that later scripts share, nor run past its
 * limits on instructions, memory and nesting. Most tests run demanding or faulty scripts and then
 * call expectUsable, which evaluates a fixed set of expressions and looks at the stack, the
 * nesting depth and the memory in use. Contexts with a lookup callback start evaluations inside
 * evaluations. Other tests compare the bounded string functions with the results Lua specifies and
 * exercise the cache of compiled chunks. The last one applies the limits to a virtual machine
 * without a manager.
 */
#include "abstractions/DAParameterDefinition.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "definitions/ScriptVariableContext.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "scripting/CLuaScript.h"
#include "scripting/CLuaVirtualMachine.h"
#include "scripting/LuaApi.h"
#include "scripting/ScriptManager.h"
#include "support/FakeFloatSV.h"
#include "support/FakeVD.h"
#include "support/HandOver.h"
#include "support/TrustedLua.h"
#include "values/OxaValue.h"

#include <gtest/gtest.h>
#include <memory>

#include <algorithm>
#include <functional>
#include <string>

using namespace Kst;

namespace {

const ULong SandboxGain = (107u << 16) + 1;

// Answers NumChans (8 unless told) and, when set, runs `onLookup` for every lookup.
class ChannelContext : public ScriptVariableContext
{
public:
    explicit ChannelContext(unsigned char channels = 8)
        : m_channels(channels)
    {
    }
    // The name is ignored, so this relies on hasVariable having turned down everything but
    // NumChans.
    OxaValue getVariable(const OxaString&) override
    {
        if (onLookup)
            onLookup();
        return OxaValue(m_channels);
    }
    bool hasVariable(const OxaString& name) override { return name == "NumChans"; }
    ScriptVariableContext* getParentContext() override { return nullptr; }

    std::function<void()> onLookup;

private:
    unsigned char m_channels;
};

// Asks QRT from the C side, the way object scripts do.
class QrtProbe : public CLuaScript
{
public:
    using CLuaScript::CLuaScript;

protected:
    // The probe only asks whether a function exists and has no results to take over.
    void vHandleReturns(CLuaVirtualMachine&, const char*) override {}
};

class ScriptSandboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing::internal::CaptureStdout();
        ASSERT_TRUE(manager.startup());
        testing::internal::GetCapturedStdout();

        object = KstTest::addChild(vd, std::make_unique<OxaObject>(5, 1701, "Gain1", nullptr));
        object->addSv(std::make_unique<KstTest::FakeFloatSV>(object, 3), "Level");
        interface.addParameterDefinition(
            std::make_unique<DAParameterDefinition<float>>(SandboxGain, "p_Gain", 0, -120, 20, 0, 1, 1, "", ""));
        auto da = std::make_unique<DeviceAbstraction>(2, "da_Gain", &interface, nullptr);
        da->setParentPO(object);
        object->addDA(2, "da_Gain", std::move(da));
        manager.addScriptedObject(object, false);
        // Lua text that yields the object's table, ready to be joined into larger expressions.
        self = "QRT.ObjectInstances[" + std::to_string(manager.handleOf(object)) + "]";
    }

    void TearDown() override
    {
        manager.removeScriptedObject(object);
        vd.removeChild(5);
    }

    // Everything a later script relies on still works as at start-up.
    void expectUsable(const std::string& after)
    {
        SCOPED_TRACE("after: " + after);
        ChannelContext context;
        // The default context answers 8, so the result is 16; -1 would mean that context lookup or
        // plain arithmetic no longer works.
        EXPECT_EQ(manager.evaluateNumber("NumChans*2", &context, -1), 16);
        EXPECT_EQ(manager.evaluateNumber("floor(2.5) + band(6, 3)", nullptr, -1), 4);
        // 3 for the length of 'abc' plus 6 for 'ababab' gives 9, which needs both the string
        // library and the length operator intact.
        EXPECT_EQ(manager.evaluateNumber("string.len('abc') + #string.rep('ab', 3)", nullptr, -1), 9);
        // find returns the start and the end position, hence two values; the fourth argument makes
        // the dot a plain character.
        EXPECT_EQ(manager.evaluateNumber("select('#', string.find('a.b', '.', 1, true))", nullptr, -1), 2);
        EXPECT_EQ(manager.evaluateNumber("QRT.NumObjects", nullptr, -1), 1);
        EXPECT_EQ(manager.evaluateNumber(self + ".id", nullptr, -1), manager.handleOf(object));
        // Scripts must not see the metatable shared by all strings, while the environment returned
        // by getfenv(0) still has to be a table.
        EXPECT_EQ(
            manager.evaluateNumber("tostring(getmetatable('')) == 'nil' and type(getfenv(0)) == 'table'", nullptr, -1),
            1);
        EXPECT_EQ(manager.evaluateNumber("Probe", nullptr, -1), -1); // no write of an earlier script is seen
        OxaString text;
        manager.evaluateText("string.format('%d-%s', 7, tohex(255, 2))", nullptr, text);
        EXPECT_EQ(text, "7-ff");
        QrtProbe probe(manager.getVirtualMachine());
        // The expressions above run in an environment of their own. This asks from the C++ side,
        // so a QRT damaged for object scripts would show here.
        EXPECT_TRUE(probe.fScriptHasFunction("Find"));
        // Nothing may be left on the Lua stack, and each nested call has to have been counted out
        // again, even after an error ended it early.
        EXPECT_EQ(lua_gettop(manager.getVirtualMachine().getState()), 0);
        EXPECT_EQ(manager.getVirtualMachine().getNestingDepth(), 0);
        // Memory taken by an earlier script must have been released; otherwise the scripts that
        // follow would fail for no fault of their own.
        EXPECT_LT(manager.getVirtualMachine().getMemoryUsed(), CLuaVirtualMachine::kDefaultMemoryLimit / 2);
    }

    ScriptManager manager;
    KstTest::FakeVD vd{1, "Preset"};
    DeviceAbstractionInterface interface {
        107, "zelGainDA"
    };
    OxaObject* object = nullptr;
    std::string self;
};

struct FailingScript
{
    const char* script;
    const char* error; // part of the error the run fails with
};

// Runs each script and requires both the fallback and the right reason for it. The odd value
// -12345 is unlikely to be a script's real result, and the error is matched as a part of the
// message because the full text may hold more than that. Expand turns a table entry into the
// script that is actually run.
void expectFailures(ScriptManager& manager, const FailingScript* begin, const FailingScript* end,
                    const std::function<std::string(const char*)>& expand)
{
    for (const FailingScript* c = begin; c != end; ++c) {
        const std::string script = expand(c->script);
        // Any output of a failing script is captured and dropped, so it does not clutter the test
        // log.
        testing::internal::CaptureStdout();
        EXPECT_EQ(manager.evaluateNumber(script, nullptr, -12345), -12345) << script;
        testing::internal::GetCapturedStdout();
        EXPECT_NE(manager.getLastError().find(c->error), std::string::npos)
            << script << "\n  failed with: " << manager.getLastError();
    }
}

// One example of each class of fault found by fuzzing; every one fails with a
// script or limit error and leaves the state as it was.
TEST_F(ScriptSandboxTest, HostileScriptsFailAndLeaveTheStateUsable)
{
    // Each entry names the barrier that has to stop it, so a script failing for another reason is
    // noticed. Two entries expect just "limit", because either the memory or the instruction limit
    // may be reached first: the gsub, for example, would build 100,000 times 10,000, that is 1e9,
    // characters. The pattern entries matter because matching runs in C++ code, where backtracking
    // has to be charged to the instruction budget explicitly. The concat entry needs 30 strings of
    // 4 MiB, far above the 8 MiB set below.
    const FailingScript cases[] = {
        // A library crash: INT_MIN digits.
        {"bit.tohex(1, -2147483648)", "number out of range"},
        {"tohex(1, 0/0)", "number out of range"},
        // What could end the process: globals and metatables of shared tables, finalisers.
        {"(function() _G.QRT = nil end)()", "read-only"},
        {"setmetatable(_G, { __index = function() error('x') end })", "table expected"},
        {"setmetatable(getfenv(0), { __index = error })", "protected metatable"},
        {"rawset(QRT, 'Find', nil)", "table expected"},
        {"newproxy(true)", "attempt to call"},
        {"collectgarbage('stop')", "attempt to call"},
        {"gcinfo()", "attempt to call"},
        // Escapes from the instruction budget.
        {"xpcall(error, function() while true do end end)", "attempt to call"},
        {"string.find(string.rep('a', 3000), string.rep('a*', 12) .. 'b')", "instruction limit"},
        {"string.match(string.rep('a', 30), string.rep('a?', 30) .. string.rep('a', 30))", "instruction limit"},
        {"string.gsub(string.rep('a', 3000), string.rep('a-', 10) .. 'b', '')", "instruction limit"},
        {"string.find('aaa', string.rep('a?', 200000))", "pattern too long"},
        {"string.find(string.rep('a', 300), string.rep('a?', 300))", "pattern too complex"},
        {"(function() for w in string.gmatch(string.rep('a', 3000), string.rep('a*', 12) .. 'b') do end end)()",
         "instruction limit"},
        {"table.insert({}, -2^31 + 1, 1)", "number out of range"},
        {"table.sort((function() local t = {} for i = 1, 2e5 do t[i] = -i end return t end)(), "
         "function(a, b) while true do end end)",
         "instruction limit"},
        // Memory bombs.
        {"string.rep('x', 2^31 - 1)", "script memory limit"},
        {"(function() local s = 'x' while true do s = s .. s end end)()", "script memory limit"},
        {"(function() local t = {} for i = 1, 1e9 do t[i] = i end end)()", "limit"},
        {"string.gsub(string.rep('x', 1e5), 'x', string.rep('y', 1e4))", "limit"},
        {"table.concat((function() local t = {} for i = 1, 30 do t[i] = string.rep('z', 2^22) end return t end)())",
         "script memory limit"},
        // Integer conversions of script numbers.
        {"string.sub('abc', 1e308)", "number out of range"},
        {"string.char(0/0)", "number out of range"},
        {"string.format('%d', 1/0)", "number out of range"},
        {"string.format('%x', -1)", "number out of range"},
        {"unpack({}, 1, 2^40)", "number out of range"},
        {"select(-2^40, 1)", "number out of range"},
        {"math.random(2^33)", "number out of range"},
        {"CfindPO(1e308, 1)", "number out of range"},
        {"SELF:bind(1e308, 2, 1)", "number out of range"},
        {"SELF:bind(3, 0/0, 1)", "number out of range"},
        {"SELF:bind(3, 2, 1/0)", "number out of range"},
        {"SELF:setSv(-1, 1)", "number out of range"},
        {"SELF:setParameter(2^32, 1, 1)", "number out of range"},
        // Removed functions.
        {"string.dump(function() end)", "attempt to call"},
        {"loadstring('return 1')()", "attempt to call"},
        {"(function() getfenv(floor).x = 1 end)()", "read-only"},
        // Shared state that would outlive the script.
        {"setfenv(0, {})", "thread"},
        {"setfenv(QRT.Find, {})", "shared function"},
        {"setfenv(print, {})", "shared function"},
        {"(function() QRT.ExpressionEnvironmentMt.__index = nil end)()", "read-only"},
        {"(function() getmetatable('').__index = {} end)()", "attempt to index"},
        {"(function() string.len = nil end)()", "read-only"},
        {"(function() math.floor = nil end)()", "read-only"},
        {"(function() QRT.ObjectInstances[1] = {} end)()", "read-only"},
        {"table.insert(QRT.ObjectClasses, {})", "table expected"},
        {"QRT.AddObject(1, 99)", "attempt to call"},
        {"QRT.RemoveObject(1)", "attempt to call"},
        // Forged object handles.
        {"QRT.ObjectMetatable.getSv({ id = 12345678 }, 3)", "unknown object handle"},
        {"QRT.ObjectMetatable.getSv({ id = 1.5 }, 3)", "unknown object handle"},
        {"QRT.ObjectMetatable.getSv({}, 3)", "unknown object handle"},
    };
    // A smaller limit than the default only keeps the memory bombs quick.
    manager.getVirtualMachine().setMemoryLimit(8u * 1024u * 1024u);
    expectFailures(manager, std::begin(cases), std::end(cases), [&](const char* script) {
        std::string expanded = script;
        // The search starts again from the front after each replacement. It ends because the
        // inserted text does not itself contain SELF.
        for (std::size_t at = expanded.find("SELF"); at != std::string::npos; at = expanded.find("SELF"))
            expanded.replace(at, 4, self);
        return expanded;
    });
    // The limit belongs to the machine and not to one evaluation, so it stays lowered until it is
    // set back.
    manager.getVirtualMachine().setMemoryLimit(CLuaVirtualMachine::kDefaultMemoryLimit);
    expectUsable("the hostile scripts");
    // The refused bind calls must not have left a half-made binding on the object.
    EXPECT_TRUE(object->getBindings().empty());
}

TEST_F(ScriptSandboxTest, WritesStayInTheEvaluationsOwnEnvironment)
{
    // Each script tries another way to reach a global environment: plain assignment, setfenv on
    // itself or on a local function, the thread's environment, and removing a metatable. Some
    // leave a Probe behind, which expectUsable then looks for.
    const char* scripts[] = {
        "(function() Probe = 1 QRT = nil string = nil return 1 end)()",
        "(function() setfenv(1, { Probe = 2 }) return 1 end)()",
        "(function() local f = function() return Probe end setfenv(f, { Probe = 3 }) return f() end)()",
        "(function() getfenv(0).Probe = 4 return 1 end)()",
        "(function() local e = getfenv(1) setmetatable(e, nil) return 1 end)()",
    };
    for (const char* script : scripts) {
        // The result is not checked here, since what counts is the state left behind.
        manager.evaluateNumber(script, nullptr, 0);
        expectUsable(script);
    }
    // Replacing the environment of a script's own function is allowed and works within that run,
    // so f sees the Probe of 3.
    EXPECT_EQ(manager.evaluateNumber(scripts[2], nullptr, 0), 3);
}

TEST_F(ScriptSandboxTest, NestedEvaluationsShareTheTopLevelBudget)
{
    // Each lookup runs a nested evaluation of 0.6 million instructions: one
    // fits the budget, a second one beneath the same top-level evaluation
    // does not.
    ChannelContext context;
    double nested = 0;
    int lookups = 0;
    context.onLookup = [&] {
        ++lookups;
        nested = manager.evaluateNumber("(function() local n = 0 for i = 1, 300000 do n = n + 1 end return n end)()",
                                        nullptr, -1);
    };
    // One lookup costs one nested run, which fits, and both evaluations deliver their results.
    EXPECT_EQ(manager.evaluateNumber("NumChans", &context, -1), 8);
    EXPECT_EQ(nested, 300000);
    lookups = 0;
    // The first lookup uses 0.6 million instructions and the second would bring the total to 1.2
    // million, so the budget runs out there and ends the outer evaluation too. The third lookup is
    // not reached, hence at most 2. If each nested run had its own budget, the result would be 24.
    EXPECT_EQ(manager.evaluateNumber("NumChans + NumChans + NumChans", &context, -1), -1);
    EXPECT_NE(manager.getLastError().find("instruction limit"), std::string::npos) << manager.getLastError();
    EXPECT_LE(lookups, 2);
    expectUsable("nested evaluations");
}

TEST_F(ScriptSandboxTest, RunawayNestingEndsTheWholeEvaluation)
{
    ChannelContext context;
    int deepest = 0;
    // Every lookup evaluates NumChans again, which causes another lookup one level deeper. Only
    // the nesting limit can stop this.
    context.onLookup = [&] {
        deepest = std::max(deepest, manager.getVirtualMachine().getNestingDepth());
        manager.evaluateNumber("NumChans", &context, -1);
    };
    // The callback ignores the inner results and the context always answers 8. If only the
    // innermost evaluation failed, the outermost would still return 8, so -1 shows that the error
    // was carried all the way up.
    EXPECT_EQ(manager.evaluateNumber("NumChans", &context, -1), -1);
    EXPECT_EQ(manager.getLastError(), CLuaVirtualMachine::NestingLimitError);
    EXPECT_EQ(deepest, CLuaVirtualMachine::kMaxNesting);
    context.onLookup = nullptr;
    expectUsable("runaway nesting");
}

TEST_F(ScriptSandboxTest, MemoryLimitIsPerStateAndReported)
{
    manager.getVirtualMachine().setMemoryLimit(8u * 1024u * 1024u);
    // The text would be 4 MiB long and still fails below 8 MiB, because the memory needed while
    // building it counts and not just its final length. The 1 MiB text after it fits and shows
    // that the failed attempt was released.
    EXPECT_EQ(manager.evaluateNumber("#string.rep('x', 4 * 2^20)", nullptr, -1), -1);
    EXPECT_EQ(manager.getLastError(), CLuaVirtualMachine::MemoryLimitError);
    EXPECT_EQ(manager.evaluateNumber("#string.rep('x', 2^20)", nullptr, -1), 1048576);
    // Many small allocations have to be counted like one large one. The expected error also shows
    // that memory runs out here before the instruction budget does.
    EXPECT_EQ(manager.evaluateNumber("(function() local t = {} for i = 1, 1e6 do t[i] = {} end end)()", nullptr, -1),
              -1);
    EXPECT_EQ(manager.getLastError(), CLuaVirtualMachine::MemoryLimitError);
    // A script that catches the failure still cannot keep the memory.
    EXPECT_EQ(manager.evaluateNumber("pcall(function() local s = 'x' while true do s = s .. s end end) and 1 or 2",
                                     nullptr, -1),
              2);
    manager.getVirtualMachine().setMemoryLimit(CLuaVirtualMachine::kDefaultMemoryLimit);
    expectUsable("memory bombs");
}

TEST_F(ScriptSandboxTest, BoundedPatternFunctionsKeepTheLanguage)
{
    struct Case
    {
        const char* expression;
        const char* expected;
    };
    // Expected values are the first result only. For 'o w' in 'hello world' that is 5, and
    // select(2, ...) is used to get at the end position 7. A start beyond the text is moved to
    // just after its end, so the empty pattern at 10 in 'abc' is found at 4, while a start of -1
    // begins at the c and misses the b.
    const Case cases[] = {
        {"string.find('hello world', 'o w')", "5"},
        {"select(2, string.find('hello world', 'o w'))", "7"},
        {"string.find('hello', 'l+')", "3"},
        {"string.find('a+b', '+', 1, true)", "2"},
        {"string.find('abc', 'b', -1)", "nil"},
        {"string.find('abc', '', 10)", "4"},
        {"string.match('key = value', '(%w+)%s*=%s*(%w+)')", "key"},
        {"select(2, string.match('key = value', '(%w+)%s*=%s*(%w+)'))", "value"},
        {"string.match('  trim  ', '^%s*(.-)%s*$')", "trim"},
        {"string.match('THE (quick) fox', '%((%a+)%)')", "quick"},
        {"string.match('f(a(b)c)d', '%b()')", "(a(b)c)"},
        {"string.match('hello', '()ll()')", "3"},
        {"string.match('x=1, y=22', 'y=(%d+)')", "22"},
        {"string.match('[x]', '[%[]')", "["},
        {"string.match('abc', '[^a]+')", "bc"},
        {"string.match('a-b', '[a%-]+')", "a-"},
        {"string.match('THE END', '%f[%w]%w+$')", "END"},
        {"string.match('abab', '(ab)%1')", "ab"},
        {"string.match('2024-01-31', '(%d+)-(%d+)-(%d+)$')", "2024"},
        {"string.gsub('hello world', 'o', '0')", "hell0 w0rld"},
        {"select(2, string.gsub('hello world', 'o', '0'))", "2"},
        {"string.gsub('hello world', '(%w+)', '<%1>')", "<hello> <world>"},
        {"string.gsub('abc', '%w', '%0%0')", "aabbcc"},
        {"string.gsub('abc', '', '-')", "-a-b-c-"},
        {"string.gsub('hello', 'l', { l = 'L' })", "heLLo"},
        {"string.gsub('$name is $age', '%$(%w+)', function(k) return k == 'name' and 'Ann' or nil end)", "Ann is $age"},
        {"string.gsub('abc', '^a', 'x')", "xbc"},
        {"string.gsub('aaa', 'a', 'b', 2)", "bba"},
        {"(function() local t = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do t[#t + 1] = k .. v end "
         "return table.concat(t, ';') end)()",
         "a1;b2"},
        {"(function() local n = 0 for w in string.gmatch('one two  three', '%a+') do n = n + 1 end return n end)()",
         "3"},
        {"string.rep('ab', 3)", "ababab"},
        {"string.rep('ab', 0) .. string.rep('', 1e9) .. string.rep('x', -1)", ""},
        {"string.format('%5.1f|%-3d|%x|%q', 3.14159, 7, 255, 'a\"b')", "  3.1|7  |ff|\"a\\\"b\""},
    };
    for (const Case& c : cases) {
        OxaString result = "(none)";
        // tostring uses its first argument and drops the rest. Without it a call with two results
        // would count as a failure in evaluateText, and nil could not be compared as text.
        // "(none)" remains only if the evaluation failed.
        manager.evaluateText(std::string("tostring(") + c.expression + ")", nullptr, result);
        EXPECT_EQ(result, c.expected) << c.expression << "\n  error: " << manager.getLastError();
    }
    // Malformed patterns, capture references without a capture and a replacement of the wrong type
    // must not produce a number.
    const char* errors[] = {"string.find('a', '[a')",      "string.find('a', '%')",    "string.match('a', '(a')",
                            "string.match('a', 'a)')",     "string.find('a', '%g%1')", "string.gsub('a', 'a', '%2')",
                            "string.gsub('a', 'a', true)", "string.find('a', '%f')",   "string.find('a', '%b(')"};
    for (const char* expression : errors)
        EXPECT_EQ(manager.evaluateNumber(expression, nullptr, -7), -7) << expression;
    expectUsable("the pattern functions");
}

TEST_F(ScriptSandboxTest, CompiledChunksAreCachedPerText)
{
    ChannelContext context;
    // Repeating the same text as number and as text must give the same answers whether the chunk
    // is newly compiled or taken from the cache.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(manager.evaluateNumber("NumChans*2", &context, -1), 16);
        OxaString text;
        manager.evaluateText("NumChans*2", &context, text);
        EXPECT_EQ(text, "16");
    }
    // A nested evaluation of the same text does not take the outer one's
    // environment away.
    const OxaString same = "(function() Mine = NumChans return 0 end)() + Mine";
    ChannelContext hundred(100);
    // Runs while the outer script is still looking up NumChans, before it has assigned Mine. The
    // nested run gets 0 + 100, and the outer one must then finish in its own environment with 0 +
    // 8.
    context.onLookup = [&] { EXPECT_EQ(manager.evaluateNumber(same, &hundred, -1), 100); };
    EXPECT_EQ(manager.evaluateNumber(same, &context, -1), 8);
    context.onLookup = nullptr;
    // Many distinct texts: the cache starts afresh and stays bounded.
    for (std::size_t i = 0; i < ScriptManager::kMaxCachedChunks + 10; ++i)
        ASSERT_EQ(manager.evaluateNumber(std::to_string(i), nullptr, -1), static_cast<double>(i));
    // Cached chunks never hold memory that scripts need.
    CLuaVirtualMachine& vm = manager.getVirtualMachine();
    // Leaves just 512 KiB of headroom. The 2000 texts below have more than 244 characters each,
    // over 488,000 in total before any compiled code, so chunks kept from earlier rounds must not
    // crowd out the next one.
    vm.setMemoryLimit(vm.getMemoryUsed() + 512u * 1024u);
    // The 200 spaces make each text larger without changing its result: the table is empty, so the
    // value is 0 plus the number added at the end, which also makes every text distinct.
    const std::string large = "(function() local t = {} " + std::string(200, ' ') + "return #t end)() + ";
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(manager.evaluateNumber(large + std::to_string(i), nullptr, -1), i) << manager.getLastError();
    // This text was first compiled before all the others and has to work whether or not its chunk
    // is still cached.
    EXPECT_EQ(manager.evaluateNumber("NumChans*2", &context, -1), 16);
    vm.setMemoryLimit(CLuaVirtualMachine::kDefaultMemoryLimit);
    expectUsable("many chunks");
}

TEST(ScriptSandboxLimits, MachineLimitsHoldForUntrustedCallsToo)
{
    // A bare machine, so the limits seen here come from it and not from the manager's way of
    // evaluating expressions.
    CLuaVirtualMachine vm;
    ASSERT_TRUE(vm.fCreateState());
    vm.setMemoryLimit(4u * 1024u * 1024u);
    // The text doubles on each pass, so it reaches 4 MiB after about twenty of them; -1000 is what
    // runTrusted gives for a failed chunk.
    EXPECT_EQ(KstTest::runTrusted(vm, "local s = 'x' while true do s = s .. s end"), -1000);
    EXPECT_EQ(vm.getLastError(), CLuaVirtualMachine::MemoryLimitError);
    EXPECT_EQ(KstTest::runTrusted(vm, "return #string.rep('x', 1000)"), 1000);
    // A successful run clears the error left by the one before it.
    EXPECT_EQ(vm.getLastError(), "");
    vm.setInstructionLimit(1000);
    // Ten thousand passes need far more than 1000 instructions.
    EXPECT_EQ(KstTest::runTrusted(vm, "local n = 0 for i = 1, 1e4 do n = n + 1 end return n"), -1000);
    // Compared as a part of the message, whereas the memory error above equals its constant
    // exactly.
    EXPECT_NE(vm.getLastError().find(CLuaVirtualMachine::InstructionLimitError), std::string::npos);
    vm.setInstructionLimit(0); // no budget
    // The same chunk now runs to its end, which also shows that hitting the limit did not leave
    // the machine stopped.
    EXPECT_EQ(KstTest::runTrusted(vm, "local n = 0 for i = 1, 1e4 do n = n + 1 end return n"), 10000);
}

} // namespace
