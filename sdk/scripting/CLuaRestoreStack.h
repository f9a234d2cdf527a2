#pragma once

struct lua_State;

namespace Kst {

class CLuaVirtualMachine;

// Scope guard: puts the Lua stack back to the depth it had at construction.
class CLuaRestoreStack
{
public:
    explicit CLuaRestoreStack(CLuaVirtualMachine& vm);
    virtual ~CLuaRestoreStack();

    CLuaRestoreStack(const CLuaRestoreStack&) = delete;
    CLuaRestoreStack& operator=(const CLuaRestoreStack&) = delete;

private:
    lua_State* m_state = nullptr;
    int m_top = 0;
};

} // namespace Kst
