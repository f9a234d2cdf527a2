#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct lua_State;
struct lua_Debug;

namespace Kst {

class CLuaDebugger;

// Owns the one Lua state of the object model and runs chunks and calls in it.
// Scripts come from definition files and stored records and are not trusted:
// the state holds only base, string, table, math and bit, without the
// functions that load code, reach files, steer the collector or escape the
// limits below; library functions that take integers check them first, and
// the pattern functions are bounded.
//
// Limits, all per state:
// - memory: allocations beyond the limit fail while a script runs ("script
//   memory limit"); the C side's own small pushes between runs are never
//   refused, so a failed allocation cannot happen outside a protected call;
// - instructions: one budget per top-level run, charged by every run nested
//   beneath it ("instruction limit exceeded");
// - nesting: runs started from inside a run (a C function that sets an SV
//   whose binding evaluates a script) may nest this deep; a run refused for
//   its depth spends the budget, so the whole top-level run fails ("script
//   nesting limit").
class CLuaVirtualMachine
{
public:
    static constexpr std::int64_t kDefaultInstructionLimit = 1000000;
    static constexpr std::size_t kDefaultMemoryLimit = 64u * 1024u * 1024u;
    static constexpr int kMaxNesting = 16;

    static const char* const InstructionLimitError;
    static const char* const MemoryLimitError;
    static const char* const NestingLimitError;

    CLuaVirtualMachine();
    virtual ~CLuaVirtualMachine();
    virtual bool fOk() const { return m_ok; }

    CLuaVirtualMachine(const CLuaVirtualMachine&) = delete;
    CLuaVirtualMachine& operator=(const CLuaVirtualMachine&) = delete;

    bool fCreateState();
    bool fDestroyState();

    // Chunks run with the state's own globals: only for code the program
    // itself supplies. Scripts get their own environment from the script
    // manager.
    bool fRunFile(const char* path);
    bool fRunBuffer(const char* buffer, std::size_t length, const char* chunkName = nullptr);
    bool fCallFunction(int argumentCount, int resultCount);

    // Runs function(state) with argument 1 the light userdata `data`, under
    // protection and the limits; nothing it pushes stays on the stack. The C
    // side does every step that can raise (lookups, pushes, calls) this way.
    bool protectedCall(int (*function)(lua_State*), void* data);

    // The message of the latest failed run; empty after a successful one.
    const std::string& getLastError() const { return m_lastError; }

    lua_State* getState() const { return m_state; }
    void setDebugger(CLuaDebugger* debugger) { m_debugger = debugger; }
    CLuaDebugger* getDebugger() const { return m_debugger; }

    // The debugger's event mask and count; the machine owns the single hook
    // and shares it between the debugger and the instruction limit.
    void setDebugHook(int mask, int count);

    void setInstructionLimit(std::int64_t limit) { m_instructionLimit = limit; }
    std::int64_t getInstructionLimit() const { return m_instructionLimit; }
    void setMemoryLimit(std::size_t bytes) { m_memoryLimit = bytes; }
    std::size_t getMemoryLimit() const { return m_memoryLimit; }
    std::size_t getMemoryUsed() const { return m_memoryUsed; }
    int getNestingDepth() const { return m_depth; }

    // The machine that owns a state (null for a foreign state).
    static CLuaVirtualMachine* fromState(lua_State* state);
    // Charges work done inside one C function (a pattern match) to the
    // running budget; false once the budget is spent, and the caller raises.
    bool chargeInstructions(lua_State* state, std::int64_t count);

private:
    class RunScope;

    bool runLoaded(int loadResult);
    int pcallInScope(int argumentCount, int resultCount);
    void noteResult(int result, bool messageOnTop);
    void applyHook();
    void exhaustBudget(lua_State* state);
    bool refuseNesting();
    static void hookFunction(lua_State* state, lua_Debug* record);
    static void* allocate(void* machine, void* block, std::size_t oldSize, std::size_t newSize);

    lua_State* m_state = nullptr;
    bool m_ok = false;
    CLuaDebugger* m_debugger = nullptr;

    int m_debugMask = 0;
    int m_debugCount = 0;
    int m_hookCount = 0;
    int m_depth = 0;
    bool m_budgetActive = false;
    std::int64_t m_budgetLeft = 0;
    std::int64_t m_instructionLimit = kDefaultInstructionLimit;

    std::size_t m_memoryLimit = kDefaultMemoryLimit;
    std::size_t m_memoryUsed = 0;
    bool m_memoryRefused = false;
    bool m_nestingRefused = false;
    std::string m_lastError;
};

} // namespace Kst
