/*
 * Connects one scripted class to its Lua handlers. Class code runs through ScriptManager, and a
 * query then records which handlers the class defines; callInit and the two SV calls return
 * without entering Lua while their flag is false. A call selects a function by name, adds its
 * parameters in the order the Lua side takes them and states how many results it wants. Results
 * are read in vHandleReturns, which stores them in members.
 */
#include "scripting/ObjectScript.h"

#include "addresses/InternalAddress.h"
#include "scripting/CLuaRestoreStack.h"
#include "scripting/CLuaVirtualMachine.h"
#include "scripting/LuaApi.h"
#include "scripting/ScriptManager.h"
#include "statevars/SVBase.h"

#include <cmath>
#include <cstring>

namespace Kst {

namespace {

const char* const GetObjectFunctions = "GetObjectFunctions";
const char* const CallObjectInit = "CallObjectInit";
const char* const CallObjectOnSvChange = "CallObjectOnSvChange";
const char* const CallObjectValidateSvChange = "CallObjectValidateSvChange";

} // namespace

ObjectScript::ObjectScript(UWord classId, CLuaVirtualMachine& vm)
    : CLuaScript(vm)
    , m_classId(classId)
{
}

ObjectScript::~ObjectScript() = default;

void ObjectScript::compile(const OxaString& code)
{
    // Class code runs in its class's own environment, not among the globals.
    if (ScriptManager::getInstance().runClassCode(m_classId, code))
        getObjectFunctions();
}

void ObjectScript::getObjectFunctions()
{
    if (!m_rcVm.fOk())
        return;
    CLuaRestoreStack restore(m_rcVm);
    if (!fSelectScriptFunction(GetObjectFunctions))
        return;
    vAddParam(static_cast<int>(m_classId));
    // The four results are the handlers that vHandleReturns turns into flags, so the count and the
    // order there must match.
    fCallScriptFunction(4);
}

void ObjectScript::addObjectHandle(OxaObject* object)
{
    vAddParam(static_cast<double>(ScriptManager::getInstance().handleOf(object)));
}

bool ObjectScript::callInit(OxaObject* object)
{
    if (!m_hasInit || !m_rcVm.fOk())
        return false;
    CLuaRestoreStack restore(m_rcVm);
    if (!fSelectScriptFunction(CallObjectInit))
        return false;
    addObjectHandle(object);
    return fCallScriptFunction(0);
}

void ObjectScript::callOnSvChange(OxaObject* object, UWord svId, SVBase* sv)
{
    if (!m_hasOnSvChange || !m_rcVm.fOk())
        return;
    const double value = sv->getValueUnits(InternalAddress(), false);
    CLuaRestoreStack restore(m_rcVm);
    if (!fSelectScriptFunction(CallObjectOnSvChange))
        return;
    addObjectHandle(object);
    vAddParam(static_cast<int>(svId));
    vAddParam(value);
    fCallScriptFunction(0);
}

bool ObjectScript::callValidateSvChange(OxaObject* object, UWord svId, SVBase* sv)
{
    if (!m_hasValidateSvChange || !m_rcVm.fOk())
        return false;
    const double value = sv->getValueUnits(InternalAddress(), false);
    {
        // The inner block ends before the SV is written, so the Lua stack is back at its earlier
        // depth by then.
        CLuaRestoreStack restore(m_rcVm);
        if (!fSelectScriptFunction(CallObjectValidateSvChange))
            return false;
        addObjectHandle(object);
        vAddParam(static_cast<int>(svId));
        vAddParam(value);
        fCallScriptFunction(1);
    }
    sv->setValueUnits(m_validatedValue, InternalAddress(), false);
    // True when the script altered the value: 50 answered with 40 gives true, 50 answered with 50
    // gives false.
    return m_validatedValue != value || std::isnan(m_validatedValue);
}

void ObjectScript::vHandleReturns(CLuaVirtualMachine& vm, const char* functionName)
{
    lua_State* state = vm.getState();
    if (std::strcmp(functionName, GetObjectFunctions) == 0) {
        // The first result lies deepest, at -4, and the last at -1; a nil means the class has no
        // such handler.
        m_hasInit = !lua_isnil(state, -4);
        m_hasValidateSvChange = !lua_isnil(state, -3);
        m_hasOnSvChange = !lua_isnil(state, -2);
        m_hasOnParameterChange = !lua_isnil(state, -1);
    } else if (std::strcmp(functionName, CallObjectValidateSvChange) == 0) {
        // Numeric text such as "12" counts as a number; nil or other results become 0.
        m_validatedValue = lua_isnumber(state, -1) ? lua_tonumber(state, -1) : 0.0;
    }
}

} // namespace Kst
