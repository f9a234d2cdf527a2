/*
 * Prints Lua hook events to stdout. The machine owns the real hook and passes on to onHook the
 * events whose bits are in the debugger's mask; onHook then picks the stack dump or the one-line
 * trace. The constructor attaches only to a machine that is already usable, and it starts with an
 * empty mask, so nothing is printed until setHookMask chooses events.
 */
#include "scripting/CLuaDebugger.h"

#include "scripting/CLuaVirtualMachine.h"
#include "scripting/LuaApi.h"

#include <cstdio>

namespace Kst {

namespace {

const char* orNull(const char* text)
{
    return text ? text : "(null)";
}

} // namespace

CLuaDebugger::CLuaDebugger(CLuaVirtualMachine& vm)
    : m_vm(vm)
{
    if (m_vm.fOk()) {
        m_vm.setDebugger(this);
        m_vm.setDebugHook(0, m_hookCount);
    }
}

CLuaDebugger::~CLuaDebugger()
{
    // Clears only the debugger's mask; the machine keeps its own count hook while a budget is
    // running.
    if (m_vm.fOk())
        m_vm.setDebugHook(0, m_hookCount);
    // Another debugger may have attached since, and its registration must stay.
    if (m_vm.getDebugger() == this)
        m_vm.setDebugger(nullptr);
}

void CLuaDebugger::setHookMask(int mask)
{
    m_vm.setDebugHook(mask, m_hookCount);
}

void CLuaDebugger::reportError(int)
{
}

void CLuaDebugger::onHook(lua_State* state, lua_Debug* record)
{
    switch (record->event) {
    case LUA_HOOKCALL:
        printCallStack(state);
        break;
    case LUA_HOOKLINE:
    case LUA_HOOKCOUNT:
        printLine(state);
        break;
    default:
        break;
    }
}

void CLuaDebugger::printCallStack(lua_State* state)
{
    std::printf("---- Call Stack ----\n");
    lua_Debug record;
    // Level 0 is the running function; lua_getstack returns 0 past the outermost level, which ends
    // the loop.
    for (int level = 0; lua_getstack(state, level, &record); ++level) {
        if (lua_getinfo(state, "Snlu", &record)) {
            std::printf("\tLevel %d : name='%s' (%s), UPs=%d,    LINE %d, SRC='%s'\n", level, orNull(record.name),
                        orNull(record.namewhat), record.nups, record.linedefined, record.short_src);
        }
    }
    std::printf("---------------------\n\n");
    std::fflush(stdout);
}

void CLuaDebugger::printLine(lua_State* state)
{
    lua_Debug record;
    if (lua_getstack(state, 0, &record) && lua_getinfo(state, "Sl", &record)) {
        std::printf("exe %s on line %d\n", record.short_src, record.currentline);
        std::fflush(stdout);
    }
}

} // namespace Kst
