/*
 * Calls named functions of a namespace table kept in the Lua registry, with the global QRT as
 * fallback. The caller selects a function, queues parameters and calls; a lookup or call packs its
 * data into a Call record, which protectedCall hands to a static C function as a light userdata at
 * stack index 1. Selecting clears the queued parameters, and a call uses up both selection and
 * parameters even when it fails. Compiling also runs the chunk at once.
 */
#include "scripting/CLuaScript.h"

#include "scripting/CLuaVirtualMachine.h"
#include "scripting/LuaApi.h"

#include <cstdio>
#include <utility>

namespace Kst {

namespace {

// Registry key of the namespace table.
const char kNamespaceKey = 0;

// A broken precondition is a programming error: say which and refuse the call.
bool precondition(bool holds, const char* text)
{
    if (!holds)
        std::fprintf(stderr, "%s\n", text);
    return holds;
}

// Pushes namespace[name] (raw) and tells whether it is a function.
bool pushFunction(lua_State* state, const char* name)
{
    CLuaScript::pushNamespace(state);
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        return false;
    }
    lua_pushstring(state, name);
    lua_rawget(state, -2);
    // Takes the table out from under the value, so exactly one value is left, function or not.
    // Without a table nothing is left.
    lua_remove(state, -2);
    return lua_isfunction(state, -1);
}

} // namespace

// One lookup or call, with its own copy of the selection and the parameters:
// a handler may select and call again on the same script while it runs.
struct CLuaScript::Call
{
    CLuaScript* script;
    std::string function;
    std::vector<Parameter> parameters;
    int resultCount;
    bool found;
};

CLuaScript::CLuaScript(CLuaVirtualMachine& vm)
    : m_rcVm(vm)
{
}

CLuaScript::~CLuaScript() = default;

void CLuaScript::setNamespace(lua_State* state)
{
    // The table is on top at entry. Its key must go beneath it, because lua_rawset expects the key
    // at -2 and the value at -1.
    lua_pushlightuserdata(state, const_cast<char*>(&kNamespaceKey));
    lua_insert(state, -2);
    lua_rawset(state, LUA_REGISTRYINDEX);
}

void CLuaScript::pushNamespace(lua_State* state)
{
    lua_pushlightuserdata(state, const_cast<char*>(&kNamespaceKey));
    lua_rawget(state, LUA_REGISTRYINDEX);
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        lua_pushliteral(state, "QRT");
        lua_rawget(state, LUA_GLOBALSINDEX);
    }
}

bool CLuaScript::checkUsable()
{
    return precondition(m_rcVm.fOk(), "VM Not OK");
}

bool CLuaScript::fCompileBuffer(const char* buffer, std::size_t length, const char* chunkName)
{
    if (!precondition(buffer != nullptr, "CLuaScript::fCompileBuffer ->  pubyBuffer == NULL")
        || !precondition(length != 0, "CLuaScript::fCompileBuffer -> len == 0") || !checkUsable())
        return false;
    // The chunk may return any number of values, and a failure leaves its message on the stack, so
    // the depth is put back either way.
    const int depth = lua_gettop(m_rcVm.getState());
    const bool ok = m_rcVm.fRunBuffer(buffer, length, chunkName);
    lua_settop(m_rcVm.getState(), depth);
    return ok;
}

bool CLuaScript::fCompileFile(const char* fileName)
{
    if (!precondition(fileName != nullptr, "CLuaScript::fCompileFile -> strFilename == NULL") || !checkUsable())
        return false;
    const int depth = lua_gettop(m_rcVm.getState());
    const bool ok = m_rcVm.fRunFile(fileName);
    lua_settop(m_rcVm.getState(), depth);
    return ok;
}

int CLuaScript::hasFunction(lua_State* state)
{
    Call* call = static_cast<Call*>(lua_touserdata(state, 1));
    // The answer goes back through the record, because lua_cpcall discards whatever the function
    // leaves on the stack.
    call->found = pushFunction(state, call->function.c_str());
    return 0;
}

bool CLuaScript::fSelectScriptFunction(const char* functionName)
{
    if (!precondition(functionName != nullptr, "CLuaScript::fSelectScriptFunction -> strFuncName == NULL")
        || !checkUsable())
        return false;
    // The old selection goes before the lookup, so after a failed select the next call finds
    // nothing to run.
    m_parameters.clear();
    m_selectedFunction.clear();
    Call call{this, functionName, {}, 0, false};
    if (!m_rcVm.protectedCall(hasFunction, &call) || !call.found)
        return false;
    m_selectedFunction = functionName;
    return true;
}

// Leaves the selection and the queued parameters alone, so it may be asked between select and
// call. A null name is simply false, without a message.
bool CLuaScript::fScriptHasFunction(const char* functionName)
{
    if (!functionName || !m_rcVm.fOk())
        return false;
    Call call{this, functionName, {}, 0, false};
    return m_rcVm.protectedCall(hasFunction, &call) && call.found;
}

void CLuaScript::vAddParam(const char* text)
{
    if (!precondition(text != nullptr, "CLuaScript::vAddParam -> string == NULL") || !checkUsable())
        return;
    // The text is copied into the record, so the caller's buffer need not last until the call.
    m_parameters.push_back(Parameter{true, 0.0, text});
}

void CLuaScript::vAddParam(int value)
{
    if (checkUsable())
        m_parameters.push_back(Parameter{false, static_cast<double>(value), std::string()});
}

void CLuaScript::vAddParam(double value)
{
    if (checkUsable())
        m_parameters.push_back(Parameter{false, value, std::string()});
}

int CLuaScript::callFunction(lua_State* state)
{
    Call* call = static_cast<Call*>(lua_touserdata(state, 1));
    CLuaScript* script = call->script;
    // Looked up again by name, since a script may have replaced or removed the function after it
    // was selected.
    if (!pushFunction(state, call->function.c_str()))
        return luaL_error(state, "no such script function");
    const int count = static_cast<int>(call->parameters.size());
    // A C function starts with only a small number of free stack slots; this raises an error
    // instead of letting the pushes overrun them.
    luaL_checkstack(state, count, "too many parameters");
    for (const Parameter& parameter : call->parameters) {
        if (parameter.isText)
            lua_pushlstring(state, parameter.text.data(), parameter.text.size());
        else
            lua_pushnumber(state, parameter.number);
    }
    lua_call(state, count, call->resultCount);
    // A count of 0 or LUA_MULTRET (-1) skips the handler.
    if (call->resultCount > 0) {
        // An exception must not unwind through the Lua frames between here and protectedCall.
        try {
            script->vHandleReturns(script->m_rcVm, call->function.c_str());
        } catch (...) {
            // A handler that throws only loses its results.
        }
    }
    return 0;
}

bool CLuaScript::fCallScriptFunction(int resultCount)
{
    Call call{this, std::move(m_selectedFunction), std::move(m_parameters), resultCount, false};
    // A moved-from string or vector has no guaranteed content; clearing makes both surely empty
    // for a handler that selects again.
    m_selectedFunction.clear();
    m_parameters.clear();
    if (call.function.empty() || !m_rcVm.fOk())
        return false;
    return m_rcVm.protectedCall(callFunction, &call);
}

} // namespace Kst
