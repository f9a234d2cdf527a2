#pragma once

struct lua_State;
struct lua_Debug;

namespace Kst {

class CLuaVirtualMachine;

// Optional tracer of the Lua state: prints the call stack or the line being run.
// Attached at construction with every event switched off.
class CLuaDebugger
{
public:
    explicit CLuaDebugger(CLuaVirtualMachine& vm);
    virtual ~CLuaDebugger();

    CLuaDebugger(const CLuaDebugger&) = delete;
    CLuaDebugger& operator=(const CLuaDebugger&) = delete;

    void setHookMask(int mask);
    void reportError(int errorCode);
    void onHook(lua_State* state, lua_Debug* record);
    void printCallStack(lua_State* state);
    void printLine(lua_State* state);

    int getHookCount() const { return m_hookCount; }

private:
    int m_hookCount = 10;
    CLuaVirtualMachine& m_vm;
};

} // namespace Kst
