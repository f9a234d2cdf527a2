#include "scripting/CLuaScript.h"

#include "scripting/CLuaRestoreStack.h"
#include "scripting/CLuaVirtualMachine.h"
#include "scripting/LuaApi.h"

#include <cstdio>

namespace Kst {

namespace {

// A broken precondition is a programming error: say which and refuse the call.
bool precondition(bool holds, const char* text)
{
    if (!holds)
        std::fprintf(stderr, "%s\n", text);
    return holds;
}

} // namespace

CLuaScript::CLuaScript(CLuaVirtualMachine& vm)
    : m_rcVm(vm)
{
}

CLuaScript::~CLuaScript() = default;

bool CLuaScript::checkUsable()
{
    return precondition(m_rcVm.fOk(), "VM Not OK");
}

bool CLuaScript::fCompileBuffer(const char* buffer, std::size_t length, const char* chunkName)
{
    if (!precondition(buffer != nullptr, "CLuaScript::fCompileBuffer ->  pubyBuffer == NULL")
        || !precondition(length != 0, "CLuaScript::fCompileBuffer -> len == 0") || !checkUsable())
        return false;
    return m_rcVm.fRunBuffer(buffer, length, chunkName);
}

bool CLuaScript::fCompileFile(const char* fileName)
{
    if (!precondition(fileName != nullptr, "CLuaScript::fCompileFile -> strFilename == NULL") || !checkUsable())
        return false;
    return m_rcVm.fRunFile(fileName);
}

bool CLuaScript::fSelectScriptFunction(const char* functionName)
{
    if (!precondition(functionName != nullptr, "CLuaScript::fSelectScriptFunction -> strFuncName == NULL")
        || !checkUsable())
        return false;
    lua_State* state = m_rcVm.getState();
    lua_getfield(state, LUA_GLOBALSINDEX, "QRT");
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        return false;
    }
    lua_pushstring(state, functionName);
    lua_rawget(state, -2);
    lua_remove(state, -2);
    if (!lua_isfunction(state, -1)) {
        lua_pop(state, 1);
        return false;
    }
    m_argumentCount = 0;
    m_selectedFunction = functionName;
    return true;
}

bool CLuaScript::fScriptHasFunction(const char* functionName)
{
    if (!functionName || !m_rcVm.fOk())
        return false;
    CLuaRestoreStack restore(m_rcVm);
    lua_State* state = m_rcVm.getState();
    lua_getfield(state, LUA_GLOBALSINDEX, "QRT");
    if (!lua_istable(state, -1))
        return false;
    lua_pushstring(state, functionName);
    lua_rawget(state, -2);
    return lua_isfunction(state, -1);
}

void CLuaScript::vAddParam(const char* text)
{
    if (!precondition(text != nullptr, "CLuaScript::vAddParam -> string == NULL") || !checkUsable())
        return;
    lua_pushstring(m_rcVm.getState(), text);
    ++m_argumentCount;
}

void CLuaScript::vAddParam(int value)
{
    if (!checkUsable())
        return;
    lua_pushnumber(m_rcVm.getState(), value);
    ++m_argumentCount;
}

void CLuaScript::vAddParam(double value)
{
    if (!checkUsable())
        return;
    lua_pushnumber(m_rcVm.getState(), value);
    ++m_argumentCount;
}

bool CLuaScript::fCallScriptFunction(int resultCount)
{
    const int argumentCount = m_argumentCount;
    m_argumentCount = 0;
    const bool ok = m_rcVm.fCallFunction(argumentCount, resultCount);
    if (ok && resultCount > 0) {
        vHandleReturns(m_rcVm, m_selectedFunction.c_str());
        lua_pop(m_rcVm.getState(), resultCount);
    }
    return ok;
}

} // namespace Kst
