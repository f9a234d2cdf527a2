/*
 * Exercises the Lua wrapper: opening and closing a state, running chunks, calling functions,
 * tracing, debugging and calling functions of the script table QRT. Many tests compare lua_gettop
 * before and after a step, because results and error messages share one stack and each operation
 * has its own rule for what it leaves there. CLuaRestoreStack or lua_settop clears the rest. Trace
 * and debugger output is captured from stdout, and complaints about bad arguments from stderr.
 */
#include "scripting/CLuaDebugger.h"
#include "scripting/CLuaRestoreStack.h"
#include "scripting/CLuaScript.h"
#include "scripting/CLuaVirtualMachine.h"
#include "scripting/LuaApi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Kst;

namespace {

bool run(CLuaVirtualMachine& vm, const std::string& chunk, const char* name = nullptr)
{
    return vm.fRunBuffer(chunk.data(), chunk.size(), name);
}

// Stands in for a real script object and keeps the function name and the numbers handed to
// vHandleReturns.
class RecordingScript : public CLuaScript
{
public:
    using CLuaScript::CLuaScript;
    // Not cleared between calls: a further call on the same object would put its numbers ahead of
    // the earlier ones.
    std::vector<double> results;
    std::string function;

protected:
    void vHandleReturns(CLuaVirtualMachine& vm, const char* functionName) override
    {
        function = functionName;
        lua_State* state = vm.getState();
        // Reads down from the top of the stack and stops at the first value that is not a number.
        // Inserting at the front restores the order of return: 7 is read first, then 2.5 goes in
        // before it. lua_isnumber also accepts text that converts, so a returned "7" is recorded.
        for (int i = lua_gettop(state); i > 0 && lua_isnumber(state, i); --i)
            results.insert(results.begin(), lua_tonumber(state, i));
    }
};

class LuaVirtualMachineTest : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running, so the tests can use the state
    // without checking it.
    void SetUp() override { ASSERT_TRUE(vm.fCreateState()); }
    CLuaVirtualMachine vm;
};

TEST(LuaVirtualMachineLifecycle, CreateAndDestroy)
{
    CLuaVirtualMachine vm;
    EXPECT_FALSE(vm.fOk());
    EXPECT_EQ(vm.getState(), nullptr);
    const char chunk[] = "x = 1";
    // Without a state a run is refused.
    EXPECT_FALSE(vm.fRunBuffer(chunk, std::strlen(chunk), nullptr));
    ASSERT_TRUE(vm.fCreateState());
    EXPECT_TRUE(vm.fOk());
    ASSERT_TRUE(vm.fCreateState()); // a second creation replaces the state
    EXPECT_TRUE(vm.fDestroyState());
    EXPECT_FALSE(vm.fOk());
    EXPECT_EQ(vm.getState(), nullptr);
    // Destroying a machine that has no state left still counts as success.
    EXPECT_TRUE(vm.fDestroyState());
}

TEST_F(LuaVirtualMachineTest, OnlyTrustedLibrariesAreOpen)
{
    lua_State* state = vm.getState();
    // Among these are ways to reach files, the system and further code, so a script must find none
    // of them. A global that is not set reads as nil.
    for (const char* name :
         {"io", "os", "package", "debug", "dofile", "loadfile", "load", "loadstring", "require", "module"}) {
        lua_getglobal(state, name);
        EXPECT_TRUE(lua_isnil(state, -1)) << name;
        lua_pop(state, 1);
    }
    for (const char* name : {"string", "table", "math", "bit", "pcall", "tonumber", "setfenv", "trace"}) {
        lua_getglobal(state, name);
        EXPECT_FALSE(lua_isnil(state, -1)) << name;
        lua_pop(state, 1);
    }
    // Being present is not enough, so two functions are also called: 110 and 011 in binary share
    // only 010, which makes band give 2.
    EXPECT_TRUE(run(vm, "assert(bit.band(6, 3) == 2 and math.floor(2.5) == 2)"));
}

TEST_F(LuaVirtualMachineTest, SyntaxErrorLeavesMessageForTheGuard)
{
    lua_State* state = vm.getState();
    const int depth = lua_gettop(state);
    {
        // The inner block ends the guard's life before the last check. The failed run leaves one
        // message on the stack, and the guard's destructor takes it off again.
        CLuaRestoreStack restore(vm);
        EXPECT_FALSE(run(vm, "x = = 1"));
        EXPECT_EQ(lua_gettop(state), depth + 1);
        EXPECT_TRUE(lua_isstring(state, -1));
    }
    EXPECT_EQ(lua_gettop(state), depth);
}

TEST_F(LuaVirtualMachineTest, ChunkWithoutNameRunsAsTemp)
{
    CLuaRestoreStack restore(vm);
    EXPECT_FALSE(run(vm, "error('boom')"));
    // The characters belong to Lua, so they are copied while the message is still on the stack.
    const std::string message = lua_tostring(vm.getState(), -1);
    EXPECT_NE(message.find("Temp"), std::string::npos) << message;
    EXPECT_NE(message.find("boom"), std::string::npos) << message;
}

TEST_F(LuaVirtualMachineTest, RunKeepsAllResults)
{
    CLuaRestoreStack restore(vm);
    const int depth = lua_gettop(vm.getState());
    EXPECT_TRUE(run(vm, "return 1, 2, 3"));
    EXPECT_EQ(lua_gettop(vm.getState()), depth + 3);
}

TEST_F(LuaVirtualMachineTest, CallOfNonFunctionCallsNothing)
{
    lua_State* state = vm.getState();
    // The 7 sits where the function belongs, below its two arguments. The call is refused and
    // leaves all three values, unlike a call that fails while running.
    lua_pushnumber(state, 7);
    lua_pushnumber(state, 1);
    lua_pushnumber(state, 2);
    EXPECT_FALSE(vm.fCallFunction(2, 0));
    EXPECT_EQ(lua_gettop(state), 3);
    lua_settop(state, 0);
}

TEST_F(LuaVirtualMachineTest, FailedCallRemovesFunctionArgumentsAndError)
{
    lua_State* state = vm.getState();
    ASSERT_TRUE(run(vm, "function fail(a) error('no') end"));
    // Empties the stack so that the count after the call is exact.
    lua_settop(state, 0);
    lua_getglobal(state, "fail");
    lua_pushnumber(state, 1);
    EXPECT_FALSE(vm.fCallFunction(1, 1));
    // Unlike fRunBuffer, a failed fCallFunction does not leave its error message behind.
    EXPECT_EQ(lua_gettop(state), 0);
}

TEST_F(LuaVirtualMachineTest, EndlessLoopsAreAborted)
{
    lua_State* state = vm.getState();
    // A script must not outlive the abort by catching it, hence the loops under one and two levels
    // of pcall, nor by moving the loop into a coroutine. The last chunk is a tail call, which does
    // not grow the stack and so would never end in an overflow.
    for (const char* chunk :
         {"while true do end", "local function f() while true do end end while true do pcall(f) end",
          "local function f() while true do end end while true do pcall(pcall, pcall, f) end",
          "local c = coroutine.wrap(function() while true do end end) c()",
          "while true do coroutine.resume(coroutine.create(function() while true do end end)) end",
          "local function r() return r() end return r()"}) {
        // Drops the error message of each chunk before the next one runs.
        CLuaRestoreStack restore(vm);
        EXPECT_FALSE(run(vm, chunk)) << chunk;
    }
    // The machine stays usable afterwards.
    CLuaRestoreStack restore(vm);
    // A short loop must still finish: 1000 * 1001 / 2 = 500500.
    ASSERT_TRUE(run(vm, "local n = 0 for i = 1, 1000 do n = n + i end return n"));
    EXPECT_EQ(lua_tonumber(state, -1), 500500);
}

TEST_F(LuaVirtualMachineTest, TraceNamesSourceAndLine)
{
    const std::string chunk = "local a = 1\nlocal b = 2\ntrace('hello')\n";
    testing::internal::CaptureStdout();
    EXPECT_TRUE(run(vm, chunk, chunk.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SCRIPT: hello -- at " + chunk + " line 3\n");

    testing::internal::CaptureStdout();
    EXPECT_TRUE(run(vm, "trace(42)", "n"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SCRIPT: 42 -- at n line 1\n");

    CLuaRestoreStack restore(vm);
    // A table is neither text nor number, so trace raises an error and the run fails.
    EXPECT_FALSE(run(vm, "trace({})"));
}

TEST_F(LuaVirtualMachineTest, DebuggerIsSilentUntilEventsAreEnabled)
{
    CLuaDebugger debugger(vm);
    // Constructing the debugger is enough to register it with the machine.
    EXPECT_EQ(vm.getDebugger(), &debugger);
    EXPECT_EQ(debugger.getHookCount(), 10);

    testing::internal::CaptureStdout();
    EXPECT_TRUE(run(vm, "local a = 1\nlocal b = 2\n", "chunk"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    debugger.setHookMask(LUA_MASKLINE);
    testing::internal::CaptureStdout();
    // A leading = tells Lua to show the rest of the name as it is, so the output says chunk.
    EXPECT_TRUE(run(vm, "local a = 1\nlocal b = 2\n", "=chunk"));
    debugger.setHookMask(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "exe chunk on line 1\nexe chunk on line 2\n");

    debugger.setHookMask(LUA_MASKCALL);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(run(vm, "local x = 1", "=c"));
    // Events are switched off before the next step so that later runs add no output.
    debugger.setHookMask(0);
    const std::string out = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix check.
    EXPECT_EQ(out.rfind("---- Call Stack ----\n\tLevel 0 : ", 0), 0u) << out;
    EXPECT_NE(out.find("SRC='c'\n---------------------\n\n"), std::string::npos) << out;
}

TEST_F(LuaVirtualMachineTest, DebuggerDetachesOnDestruction)
{
    {
        CLuaDebugger debugger(vm);
        // The mask is left on deliberately: destruction alone must stop the output and clear the
        // machine's pointer to the debugger.
        debugger.setHookMask(LUA_MASKLINE);
    }
    EXPECT_EQ(vm.getDebugger(), nullptr);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(run(vm, "local a = 1"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(LuaVirtualMachineTest, ScriptCallsQrtFunctions)
{
    // add returns two values, the sum and its third argument unchanged; fail raises an error;
    // notfn exists but cannot be called.
    ASSERT_TRUE(run(vm, "QRT = {} function QRT.add(a, b, c) return a + b, c end "
                        "function QRT.fail() error('x') end QRT.notfn = 5"));
    lua_State* state = vm.getState();
    lua_settop(state, 0);
    RecordingScript script(vm);

    EXPECT_TRUE(script.fScriptHasFunction("add"));
    EXPECT_FALSE(script.fScriptHasFunction("missing"));
    EXPECT_FALSE(script.fScriptHasFunction("notfn"));
    // Asking whether a function exists must leave nothing on the stack, found or not.
    EXPECT_EQ(lua_gettop(state), 0);

    // The order is fixed: select the function, add the parameters from left to right, then call
    // with the number of results wanted. Here 2 + 0.5 gives 2.5 and the text 7 passes through.
    ASSERT_TRUE(script.fSelectScriptFunction("add"));
    script.vAddParam(2);
    script.vAddParam(0.5);
    script.vAddParam("7");
    EXPECT_TRUE(script.fCallScriptFunction(2));
    EXPECT_EQ(script.function, "add");
    EXPECT_EQ(script.results, (std::vector<double>{2.5, 7}));
    EXPECT_EQ(lua_gettop(state), 0);

    ASSERT_TRUE(script.fSelectScriptFunction("fail"));
    script.vAddParam(1);
    EXPECT_FALSE(script.fCallScriptFunction(1));
    EXPECT_EQ(lua_gettop(state), 0);

    // A failed selection pushes nothing, so the caller has nothing to clean up.
    EXPECT_FALSE(script.fSelectScriptFunction("missing"));
    EXPECT_FALSE(script.fSelectScriptFunction("notfn"));
    EXPECT_EQ(lua_gettop(state), 0);
}

TEST_F(LuaVirtualMachineTest, ScriptRefusesBrokenPreconditions)
{
    RecordingScript script(vm);
    // One capture spans the four refused calls, so the expected text also fixes the order of their
    // messages.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(script.fCompileBuffer(nullptr, 3, "x"));
    EXPECT_FALSE(script.fCompileBuffer("x", 0, "x"));
    EXPECT_FALSE(script.fSelectScriptFunction(nullptr));
    script.vAddParam(static_cast<const char*>(nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "CLuaScript::fCompileBuffer ->  pubyBuffer == NULL\nCLuaScript::fCompileBuffer -> len == 0\n"
              "CLuaScript::fSelectScriptFunction -> strFuncName == NULL\nCLuaScript::vAddParam -> string == NULL\n");
    EXPECT_EQ(lua_gettop(vm.getState()), 0);

    const char chunk[] = "y = 3";
    EXPECT_TRUE(script.fCompileBuffer(chunk, std::strlen(chunk), "y"));

    // This machine never gets a state. A script object can still be built on it, but selecting a
    // function is refused.
    CLuaVirtualMachine closed;
    RecordingScript idle(closed);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(idle.fSelectScriptFunction("f"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "VM Not OK\n");
}

} // namespace
