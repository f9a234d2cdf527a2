#pragma once

#include <cstddef>
#include <string>

namespace Kst {

class CLuaVirtualMachine;

// Base of script handles that call functions of the namespace table QRT:
// select a function, add its parameters in order, call.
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

protected:
    // Called after a successful call with results, while they are on the stack.
    virtual void vHandleReturns(CLuaVirtualMachine& vm, const char* functionName) = 0;

    CLuaVirtualMachine& m_rcVm;

private:
    bool checkUsable();

    int m_argumentCount = 0;
    std::string m_selectedFunction;
};

} // namespace Kst
