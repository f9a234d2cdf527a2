#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct lua_State;

namespace Kst {

class CLuaVirtualMachine;

// Base of script handles that call functions of the namespace table QRT:
// select a function, add its parameters in order, call. The parameters wait
// on the C side and the lookup, the pushes and the call all run as one
// protected call, so nothing between them can raise.
class CLuaScript
{
public:
    explicit CLuaScript(CLuaVirtualMachine& vm);
    virtual ~CLuaScript();

    CLuaScript(const CLuaScript&) = delete;
    CLuaScript& operator=(const CLuaScript&) = delete;

    bool fCompileBuffer(const char* buffer, std::size_t length, const char* chunkName);
    bool fCompileFile(const char* fileName);
    bool fSelectScriptFunction(const char* functionName);
    bool fScriptHasFunction(const char* functionName);

    void vAddParam(const char* text);
    void vAddParam(int value);
    void vAddParam(double value);

    bool fCallScriptFunction(int resultCount);

    // The namespace table the handles call into: the script manager keeps
    // its own in the registry (pops the table); without one, the global QRT.
    static void setNamespace(lua_State* state);
    // Pushes the namespace table, or nil. Raw lookups only: never raises
    // beyond a failed allocation.
    static void pushNamespace(lua_State* state);

protected:
    // Called after a successful call with results, while they are the top of
    // the stack. Runs inside the protected call: it must not throw.
    virtual void vHandleReturns(CLuaVirtualMachine& vm, const char* functionName) = 0;

    CLuaVirtualMachine& m_rcVm;

private:
    struct Parameter
    {
        bool isText;
        double number;
        std::string text;
    };
    struct Call;

    bool checkUsable();
    static int hasFunction(lua_State* state);
    static int callFunction(lua_State* state);

    std::vector<Parameter> m_parameters;
    std::string m_selectedFunction;
};

} // namespace Kst
