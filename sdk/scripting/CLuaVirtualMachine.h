#pragma once

#include <cstddef>
#include <cstdint>

struct lua_State;
struct lua_Debug;

namespace Kst {

class CLuaDebugger;

// Owns the one Lua state of the object model and runs chunks and calls in it.
// The state holds only base (without file and chunk loaders), string, table,
// math and bit: scripts come from definition files and are not trusted.
class CLuaVirtualMachine
{
public:
    // Instructions one protected run may execute before it is aborted.
    static constexpr std::int64_t kDefaultInstructionLimit = 1000000;

    CLuaVirtualMachine();
    virtual ~CLuaVirtualMachine();
    virtual bool fOk() const { return m_ok; }

    CLuaVirtualMachine(const CLuaVirtualMachine&) = delete;
    CLuaVirtualMachine& operator=(const CLuaVirtualMachine&) = delete;

    bool fCreateState();
    bool fDestroyState();

    bool fRunFile(const char* path);
    bool fRunBuffer(const char* buffer, std::size_t length, const char* chunkName = nullptr);
    bool fCallFunction(int argumentCount, int resultCount);

    lua_State* getState() const { return m_state; }
    void setDebugger(CLuaDebugger* debugger) { m_debugger = debugger; }
    CLuaDebugger* getDebugger() const { return m_debugger; }

    // The debugger's event mask and count; the machine owns the single hook
    // and shares it between the debugger and the instruction limit.
    void setDebugHook(int mask, int count);

    void setInstructionLimit(std::int64_t limit) { m_instructionLimit = limit; }
    std::int64_t getInstructionLimit() const { return m_instructionLimit; }

private:
    class Budget;

    bool runLoaded(int loadResult);
    int protectedCall(int argumentCount, int resultCount);
    void applyHook();
    static void hookFunction(lua_State* state, lua_Debug* record);

    lua_State* m_state = nullptr;
    bool m_ok = false;
    CLuaDebugger* m_debugger = nullptr;

    int m_debugMask = 0;
    int m_debugCount = 0;
    int m_hookCount = 0;
    bool m_budgetActive = false;
    std::int64_t m_budgetLeft = 0;
    std::int64_t m_instructionLimit = kDefaultInstructionLimit;
};

} // namespace Kst
