/*
 * Runs Lua chunks and functions in a state whose allocator and hook enforce the memory and
 * instruction limits. A RunScope counts the active runs: the outermost one fills the budget and
 * switches the count hook on, nested ones share it, and the end of the outermost switches it off.
 * The allocator refuses growth only while that count is above zero. fCreateState must succeed
 * before anything can run, and noteResult turns a run's result code into the text getLastError
 * returns.
 */
#include "scripting/CLuaVirtualMachine.h"

#include "scripting/CLuaDebugger.h"
#include "scripting/LuaApi.h"
#include "scripting/LuaLibraryGuards.h"

#include <cstdio>
#include <cstdlib>

namespace Kst {

namespace {

// Address used as the registry key of the machine that owns a state.
const char kMachineKey = 0;

// Instructions between two checks of the budget when the debugger needs no count events.
constexpr int kBudgetStep = 1000;

int traceFunction(lua_State* state)
{
    const char* text = luaL_checkstring(state, 1);
    lua_Debug record;
    const char* source = "?";
    int line = -1;
    // Level 0 is trace itself and level 1 its caller. If that cannot be read, "?" and -1 are
    // printed.
    if (lua_getstack(state, 1, &record) && lua_getinfo(state, "Snl", &record)) {
        source = record.source;
        line = record.currentline;
    }
    std::printf("SCRIPT: %s -- at %s line %d\n", text, source, line);
    std::fflush(stdout);
    return 0;
}

// Reached only by an error outside every protected call, which the machine
// never lets happen; Lua would end the process after it returns.
int silentPanic(lua_State*)
{
    return 0;
}

int collectGarbage(lua_State* state)
{
    lua_gc(state, LUA_GCCOLLECT, 0);
    return 0;
}

int openLibraries(lua_State* state)
{
    auto* vm = static_cast<CLuaVirtualMachine*>(lua_touserdata(state, 1));
    // The key is the address of kMachineKey, so it cannot clash with a script's string keys.
    // Coroutines share the registry, so fromState works from their states too.
    lua_pushlightuserdata(state, const_cast<char*>(&kMachineKey));
    lua_pushlightuserdata(state, vm);
    lua_rawset(state, LUA_REGISTRYINDEX);

    LuaLibraryGuards::openLibraries(state);

    lua_pushcclosure(state, traceFunction, 0);
    lua_setfield(state, LUA_GLOBALSINDEX, "trace");
    return 0;
}

} // namespace

const char* const CLuaVirtualMachine::InstructionLimitError = "instruction limit exceeded";
const char* const CLuaVirtualMachine::MemoryLimitError = "script memory limit";
const char* const CLuaVirtualMachine::NestingLimitError = "script nesting limit";

// One protected run: the outermost run gets a fresh instruction budget and
// switches the memory limit on; nested runs share both.
class CLuaVirtualMachine::RunScope
{
public:
    explicit RunScope(CLuaVirtualMachine& vm)
        : m_vm(vm)
    {
        // Only the step from 0 to 1 sets the budget; a nested run going from 1 to 2 spends what is
        // left. A limit of 0 or less leaves the budget off.
        if (m_vm.m_depth++ == 0) {
            m_vm.m_budgetActive = m_vm.m_instructionLimit > 0;
            m_vm.m_budgetLeft = m_vm.m_instructionLimit;
            m_vm.m_memoryRefused = false;
            m_vm.m_nestingRefused = false;
            m_vm.applyHook();
        }
    }
    ~RunScope()
    {
        // With the count back at 0, the collection below runs without a budget and the memory
        // limit does not apply to it.
        if (--m_vm.m_depth == 0) {
            m_vm.m_budgetActive = false;
            m_vm.applyHook();
            // What the refused script built is garbage now; the next script
            // must not meet it at the limit.
            if (m_vm.m_memoryRefused && lua_cpcall(m_vm.m_state, collectGarbage, nullptr) != 0)
                lua_pop(m_vm.m_state, 1);
        }
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    CLuaVirtualMachine& m_vm;
};

CLuaVirtualMachine::CLuaVirtualMachine() = default;

CLuaVirtualMachine::~CLuaVirtualMachine()
{
    if (m_state)
        lua_close(m_state);
}

void* CLuaVirtualMachine::allocate(void* machine, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto* vm = static_cast<CLuaVirtualMachine*>(machine);
    if (newSize == 0) {
        std::free(block);
        vm->m_memoryUsed -= oldSize;
        return nullptr;
    }
    // Only growth inside a run is refused; Lua counts on shrinking to work.
    if (newSize > oldSize && vm->m_depth > 0 && vm->m_memoryUsed - oldSize + newSize > vm->m_memoryLimit) {
        // With a limit of 1000 and 900 in use, growing a block from 100 to 250 would make 1050 and
        // is refused. The flag stays set until the next outermost run, so the cause is still known
        // if the script catches the error and then fails in another way.
        vm->m_memoryRefused = true;
        return nullptr;
    }
    void* moved = std::realloc(block, newSize);
    if (!moved && newSize > oldSize)
        return nullptr;
    // A failed shrink keeps the block, which Lua then counts at its new size.
    vm->m_memoryUsed = vm->m_memoryUsed - oldSize + newSize;
    return moved ? moved : block;
}

bool CLuaVirtualMachine::fCreateState()
{
    if (m_state)
        fDestroyState();

    // lua_newstate already calls allocate, so the counter must be reset before it.
    m_memoryUsed = 0;
    m_state = lua_newstate(allocate, this);
    if (!m_state)
        return false;
    lua_atpanic(m_state, silentPanic);
    // Opening the libraries can raise, for instance when memory runs out. Under lua_cpcall that
    // becomes a nonzero result, and the half-built state is closed.
    if (lua_cpcall(m_state, openLibraries, this) != 0) {
        lua_close(m_state);
        m_state = nullptr;
        return false;
    }
    m_ok = true;
    m_budgetActive = false;
    m_depth = 0;
    // Puts in place a debugger mask that was set before there was a state; applyHook could only
    // skip it then.
    applyHook();
    return true;
}

bool CLuaVirtualMachine::fDestroyState()
{
    if (m_state)
        lua_close(m_state);
    m_state = nullptr;
    m_ok = false;
    return true;
}

void CLuaVirtualMachine::noteResult(int result, bool messageOnTop)
{
    if (result == 0) {
        m_lastError.clear();
        return;
    }
    // The limits come before Lua's own message, because a script may have caught the limit error
    // and raised something else.
    if (result == LUA_ERRMEM || m_memoryRefused) {
        m_lastError = MemoryLimitError;
    } else if (m_nestingRefused) {
        m_lastError = NestingLimitError;
    } else if (messageOnTop && lua_type(m_state, -1) == LUA_TSTRING) {
        // The type was tested first because lua_tolstring would turn a number into a string in
        // place. Assigning with the length keeps embedded zero bytes.
        std::size_t length = 0;
        const char* text = lua_tolstring(m_state, -1, &length);
        m_lastError.assign(text, length);
    } else {
        m_lastError = "script error";
    }
    if (m_debugger)
        m_debugger->reportError(result);
}

bool CLuaVirtualMachine::runLoaded(int loadResult)
{
    // A failed load skips the run, but its message is on top just as after a failed run, so
    // noteResult treats both alike. Results or message stay on the stack for the caller to drop.
    int result = loadResult;
    if (result == 0)
        result = pcallInScope(0, LUA_MULTRET);
    noteResult(result, true);
    return result == 0;
}

bool CLuaVirtualMachine::fRunFile(const char* path)
{
    if (!m_ok || !path)
        return false;
    // Refused before loading: with 16 runs active, a seventeenth does not start.
    if (m_depth >= kMaxNesting)
        return refuseNesting();
    return runLoaded(luaL_loadfile(m_state, path));
}

bool CLuaVirtualMachine::fRunBuffer(const char* buffer, std::size_t length, const char* chunkName)
{
    if (!m_ok || !buffer)
        return false;
    if (m_depth >= kMaxNesting)
        return refuseNesting();
    return runLoaded(luaL_loadbuffer(m_state, buffer, length, chunkName ? chunkName : "Temp"));
}

bool CLuaVirtualMachine::fCallFunction(int argumentCount, int resultCount)
{
    // The function lies beneath its arguments: with 2 arguments it is at -3 and the stack needs 3
    // values. A call that fails these checks leaves the stack as it was.
    if (!m_ok || argumentCount < 0 || lua_gettop(m_state) < argumentCount + 1)
        return false;
    if (!lua_isfunction(m_state, -(argumentCount + 1)))
        return false;
    if (m_depth >= kMaxNesting) {
        // From here on the function and its arguments are used up even when the run is refused,
        // just as lua_pcall would take them.
        lua_pop(m_state, argumentCount + 1);
        return refuseNesting();
    }
    const int result = pcallInScope(argumentCount, resultCount);
    noteResult(result, true);
    if (result != 0) {
        lua_pop(m_state, 1);
        return false;
    }
    return true;
}

bool CLuaVirtualMachine::protectedCall(int (*function)(lua_State*), void* data)
{
    if (!m_ok)
        return false;
    if (m_depth >= kMaxNesting)
        return refuseNesting();
    int result = 0;
    {
        // The inner block ends the run before its result is noted. A collection at that point pops
        // its own error, so this run's message is still on top.
        RunScope scope(*this);
        result = lua_cpcall(m_state, function, data);
    }
    noteResult(result, true);
    // lua_cpcall returns no values; only a failure leaves something, the message.
    if (result != 0)
        lua_pop(m_state, 1);
    return result == 0;
}

// Runaway nesting (a script whose evaluation evaluates itself) ends the
// whole top-level run, not just the innermost level.
bool CLuaVirtualMachine::refuseNesting()
{
    m_lastError = NestingLimitError;
    // Makes noteResult name the nesting limit for the enclosing runs, whose Lua message will be
    // the instruction limit's.
    m_nestingRefused = true;
    if (m_budgetActive) {
        m_budgetLeft = 0;
        exhaustBudget(m_state);
    }
    return false;
}

int CLuaVirtualMachine::pcallInScope(int argumentCount, int resultCount)
{
    RunScope scope(*this);
    return lua_pcall(m_state, argumentCount, resultCount, 0);
}

void CLuaVirtualMachine::setDebugHook(int mask, int count)
{
    m_debugMask = mask;
    m_debugCount = count;
    applyHook();
}

void CLuaVirtualMachine::applyHook()
{
    if (!m_state)
        return;
    // The state has a single hook, so the debugger's events and the budget's count event are
    // merged into one mask.
    const int mask = m_debugMask | (m_budgetActive ? LUA_MASKCOUNT : 0);
    // A debugger that wants count events every 10 instructions sets the interval for the budget
    // too; otherwise it is 1000. hookFunction charges this same number, so the budget stays in
    // step with the interval.
    m_hookCount = (m_debugMask & LUA_MASKCOUNT) && m_debugCount > 0 ? m_debugCount : kBudgetStep;
    if (mask == 0)
        lua_sethook(m_state, nullptr, 0, 0);
    else
        lua_sethook(m_state, hookFunction, mask, m_hookCount);
}

CLuaVirtualMachine* CLuaVirtualMachine::fromState(lua_State* state)
{
    // In a foreign state the raw lookup gives nil, for which lua_touserdata returns null.
    lua_pushlightuserdata(state, const_cast<char*>(&kMachineKey));
    lua_rawget(state, LUA_REGISTRYINDEX);
    auto* vm = static_cast<CLuaVirtualMachine*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return vm;
}

void CLuaVirtualMachine::exhaustBudget(lua_State* state)
{
    // Check every instruction from now on, so a script that catches the
    // error with pcall meets it again at its next instruction.
    const int mask = m_debugMask | LUA_MASKCOUNT;
    // Must match the interval set below, since it is what each count event charges. The end of the
    // outermost run brings back the normal interval through applyHook.
    m_hookCount = 1;
    lua_sethook(m_state, hookFunction, mask, 1);
    // Each coroutine has its own hook, so setting it on the main state alone would not stop the
    // one now running.
    if (state != m_state)
        lua_sethook(state, hookFunction, mask, 1);
}

bool CLuaVirtualMachine::chargeInstructions(lua_State* state, std::int64_t count)
{
    // Without a budget, because the limit is off or no run is active, work is free.
    if (!m_budgetActive)
        return true;
    // With the default limit of 1000000 and steps of 1000, the thousandth event brings the budget
    // to 0 and ends the run.
    m_budgetLeft -= count;
    if (m_budgetLeft > 0)
        return true;
    exhaustBudget(state);
    return false;
}

void CLuaVirtualMachine::hookFunction(lua_State* state, lua_Debug* record)
{
    CLuaVirtualMachine* vm = fromState(state);
    if (!vm)
        return;

    // luaL_error does not return, so the debugger is not shown the event that ends the run.
    if (record->event == LUA_HOOKCOUNT && vm->m_budgetActive && !vm->chargeInstructions(state, vm->m_hookCount))
        luaL_error(state, "%s", InstructionLimitError);

    // Lua reports an event code while the mask holds bits, so the code is translated; both kinds
    // of return share one bit. The test below keeps back count events that only the budget asked
    // for.
    int eventMask = 0;
    switch (record->event) {
    case LUA_HOOKCALL:
        eventMask = LUA_MASKCALL;
        break;
    case LUA_HOOKRET:
    case LUA_HOOKTAILRET:
        eventMask = LUA_MASKRET;
        break;
    case LUA_HOOKLINE:
        eventMask = LUA_MASKLINE;
        break;
    case LUA_HOOKCOUNT:
        eventMask = LUA_MASKCOUNT;
        break;
    default:
        break;
    }
    if (vm->m_debugger && (vm->m_debugMask & eventMask))
        vm->m_debugger->onHook(state, record);
}

} // namespace Kst
