#include "scripting/CLuaVirtualMachine.h"

#include "scripting/CLuaDebugger.h"
#include "scripting/LuaApi.h"

#include <cstdio>
#include <initializer_list>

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
    if (lua_getstack(state, 1, &record) && lua_getinfo(state, "Snl", &record)) {
        source = record.source;
        line = record.currentline;
    }
    std::printf("SCRIPT: %s -- at %s line %d\n", text, source, line);
    std::fflush(stdout);
    return 0;
}

int silentPanic(lua_State*)
{
    return 0;
}

void openLibrary(lua_State* state, lua_CFunction opener, const char* name)
{
    lua_pushcfunction(state, opener);
    lua_pushstring(state, name);
    lua_call(state, 1, 0);
}

} // namespace

// Gives one protected run a fresh instruction budget and puts back the
// budget of an enclosing run (a C function may start a nested run).
class CLuaVirtualMachine::Budget
{
public:
    explicit Budget(CLuaVirtualMachine& vm)
        : m_vm(vm)
        , m_savedActive(vm.m_budgetActive)
        , m_savedLeft(vm.m_budgetLeft)
    {
        m_vm.m_budgetActive = m_vm.m_instructionLimit > 0;
        m_vm.m_budgetLeft = m_vm.m_instructionLimit;
        m_vm.applyHook();
    }
    ~Budget()
    {
        m_vm.m_budgetActive = m_savedActive;
        m_vm.m_budgetLeft = m_savedLeft;
        m_vm.applyHook();
    }
    Budget(const Budget&) = delete;
    Budget& operator=(const Budget&) = delete;

private:
    CLuaVirtualMachine& m_vm;
    bool m_savedActive;
    std::int64_t m_savedLeft;
};

CLuaVirtualMachine::CLuaVirtualMachine() = default;

CLuaVirtualMachine::~CLuaVirtualMachine()
{
    if (m_state)
        lua_close(m_state);
}

bool CLuaVirtualMachine::fCreateState()
{
    if (m_state)
        fDestroyState();

    m_state = luaL_newstate();
    if (!m_state)
        return false;
    m_ok = true;

    openLibrary(m_state, luaopen_base, "");
    openLibrary(m_state, luaopen_table, LUA_TABLIBNAME);
    openLibrary(m_state, luaopen_string, LUA_STRLIBNAME);
    openLibrary(m_state, luaopen_math, LUA_MATHLIBNAME);
    openLibrary(m_state, luaopen_bit, "bit");

    // Definition files must not read files or compile code of their own.
    for (const char* name : {"dofile", "loadfile", "load", "loadstring", "require"}) {
        lua_pushnil(m_state);
        lua_setfield(m_state, LUA_GLOBALSINDEX, name);
    }

    lua_pushlightuserdata(m_state, const_cast<char*>(&kMachineKey));
    lua_pushlightuserdata(m_state, this);
    lua_rawset(m_state, LUA_REGISTRYINDEX);

    lua_pushcclosure(m_state, traceFunction, 0);
    lua_setfield(m_state, LUA_GLOBALSINDEX, "trace");

    lua_atpanic(m_state, silentPanic);
    m_budgetActive = false;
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

bool CLuaVirtualMachine::runLoaded(int loadResult)
{
    int result = loadResult;
    if (result == 0)
        result = protectedCall(0, LUA_MULTRET);
    if (result != 0 && m_debugger)
        m_debugger->reportError(result);
    return result == 0;
}

bool CLuaVirtualMachine::fRunFile(const char* path)
{
    if (!m_ok || !path)
        return false;
    return runLoaded(luaL_loadfile(m_state, path));
}

bool CLuaVirtualMachine::fRunBuffer(const char* buffer, std::size_t length, const char* chunkName)
{
    if (!m_ok || !buffer)
        return false;
    return runLoaded(luaL_loadbuffer(m_state, buffer, length, chunkName ? chunkName : "Temp"));
}

bool CLuaVirtualMachine::fCallFunction(int argumentCount, int resultCount)
{
    if (!m_ok || argumentCount < 0 || lua_gettop(m_state) < argumentCount + 1)
        return false;
    if (!lua_isfunction(m_state, -(argumentCount + 1)))
        return false;
    const int result = protectedCall(argumentCount, resultCount);
    if (result != 0) {
        if (m_debugger)
            m_debugger->reportError(result);
        lua_pop(m_state, 1);
        return false;
    }
    return true;
}

int CLuaVirtualMachine::protectedCall(int argumentCount, int resultCount)
{
    Budget budget(*this);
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
    const int mask = m_debugMask | (m_budgetActive ? LUA_MASKCOUNT : 0);
    m_hookCount = (m_debugMask & LUA_MASKCOUNT) && m_debugCount > 0 ? m_debugCount : kBudgetStep;
    if (mask == 0)
        lua_sethook(m_state, nullptr, 0, 0);
    else
        lua_sethook(m_state, hookFunction, mask, m_hookCount);
}

void CLuaVirtualMachine::hookFunction(lua_State* state, lua_Debug* record)
{
    lua_pushlightuserdata(state, const_cast<char*>(&kMachineKey));
    lua_rawget(state, LUA_REGISTRYINDEX);
    auto* vm = static_cast<CLuaVirtualMachine*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    if (!vm)
        return;

    if (record->event == LUA_HOOKCOUNT && vm->m_budgetActive) {
        vm->m_budgetLeft -= vm->m_hookCount;
        if (vm->m_budgetLeft <= 0) {
            // Check every instruction from now on, so a script that catches the
            // error with pcall meets it again at its next instruction.
            const int mask = vm->m_debugMask | LUA_MASKCOUNT;
            vm->m_hookCount = 1;
            lua_sethook(vm->m_state, hookFunction, mask, 1);
            if (state != vm->m_state)
                lua_sethook(state, hookFunction, mask, 1);
            luaL_error(state, "instruction limit exceeded");
        }
    }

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
