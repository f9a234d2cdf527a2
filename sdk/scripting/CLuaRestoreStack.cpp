/*
 * Remembers a usable machine's stack top and, on destruction, drops what lies above it; otherwise
 * does nothing.
 */
#include "scripting/CLuaRestoreStack.h"

#include "scripting/CLuaVirtualMachine.h"
#include "scripting/LuaApi.h"

namespace Kst {

CLuaRestoreStack::CLuaRestoreStack(CLuaVirtualMachine& vm)
{
    if (vm.fOk()) {
        m_state = vm.getState();
        m_top = lua_gettop(m_state);
    }
}

CLuaRestoreStack::~CLuaRestoreStack()
{
    if (m_state)
        lua_settop(m_state, m_top);
}

} // namespace Kst
