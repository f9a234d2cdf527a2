#include "scripting/ScriptManager.h"

#include "abstractions/DeviceAbstraction.h"
#include "definitions/ScriptVariableContext.h"
#include "objects/KstException.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "scripting/CLuaDebugger.h"
#include "scripting/CLuaRestoreStack.h"
#include "scripting/GlobalScript.h"
#include "scripting/LuaApi.h"
#include "statevars/SVBase.h"
#include "values/InternalAddress.h"
#include "values/OxaValue.h"

#include <cstring>
#include <iomanip>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>

namespace Kst {

namespace {

// Registry keys (addresses) of the node and of the current context. They are
// kept out of reach of scripts, which cannot forge or swap these pointers.
const char kNodeKey = 0;
const char kContextKey = 0;
const char kManagerKey = 0;

void* registryPointer(lua_State* state, const char* key)
{
    lua_pushlightuserdata(state, const_cast<char*>(key));
    lua_rawget(state, LUA_REGISTRYINDEX);
    void* pointer = lua_touserdata(state, -1);
    lua_pop(state, 1);
    return pointer;
}

void setRegistryPointer(lua_State* state, const char* key, void* pointer)
{
    lua_pushlightuserdata(state, const_cast<char*>(key));
    lua_pushlightuserdata(state, pointer);
    lua_rawset(state, LUA_REGISTRYINDEX);
}

int panicHandler(lua_State*)
{
    return 0;
}

// Like Lua's own "%.14g", whatever the process locale.
OxaString formatNumber(lua_Number number)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::setprecision(14) << number;
    return out.str();
}

int luaGetVariable(lua_State* state)
{
    if (lua_type(state, 1) != LUA_TSTRING)
        return 0;
    std::size_t length = 0;
    const char* text = lua_tolstring(state, 1, &length);
    bool found = false;
    bool isText = false;
    double number = 0.0;
    OxaString value;
    try {
        const OxaString name(text, length);
        for (ScriptVariableContext* context = ScriptManager::getContext(state); context;
             context = context->getParentContext()) {
            if (context->hasVariable(name)) {
                const OxaValue variable = context->getVariable(name);
                isText = variable.getType() == OxaType::String;
                if (isText)
                    value = variable.getValue<OxaString>();
                else
                    number = variable.toDouble();
                found = true;
                break;
            }
        }
    } catch (const std::exception&) {
        return 0;
    }
    if (!found)
        return 0;
    if (isText)
        lua_pushlstring(state, value.data(), value.size());
    else
        lua_pushnumber(state, number);
    return 1;
}

ScriptManager* managerOf(lua_State* state)
{
    return static_cast<ScriptManager*>(registryPointer(state, &kManagerKey));
}

// The registered object of the object table given as argument 1, or null.
// Raises a Lua error when argument 1 is not a table: callers have no C++
// object alive at that point.
OxaObject* selfObject(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    lua_getfield(state, 1, "id");
    const ScriptManager::ObjectHandle handle = lua_tointeger(state, -1);
    lua_pop(state, 1);
    ScriptManager* manager = managerOf(state);
    return manager ? manager->findObject(handle) : nullptr;
}

void reportException(const std::exception& e)
{
    std::cout << "Open architecture exception! " << e.what() << std::endl;
}

OxaString textArgument(lua_State* state, int index)
{
    std::size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    return text ? OxaString(text, length) : OxaString();
}

ULong integerArgument(lua_State* state, int index)
{
    return static_cast<ULong>(lua_tointeger(state, index));
}

// The SV named by argument 2: a number (or numeric text) is its id, other
// text its name. Null when the argument is neither.
SVBase* svArgument(lua_State* state, OxaObject* object)
{
    const InternalAddress requester;
    if (lua_isnumber(state, 2))
        return object->getSv(static_cast<UWord>(lua_tointeger(state, 2)), requester);
    if (lua_type(state, 2) != LUA_TSTRING)
        return nullptr;
    return object->getSv(object->getSvId(textArgument(state, 2), requester, false), requester);
}

int luaSetSv(lua_State* state)
{
    OxaObject* object = selfObject(state);
    if (!object)
        return 0;
    try {
        SVBase* sv = svArgument(state, object);
        if (!sv)
            return 0;
        const InternalAddress requester;
        if (lua_type(state, 3) == LUA_TNUMBER)
            sv->setValueUnits(lua_tonumber(state, 3), requester, true);
        else if (lua_type(state, 3) == LUA_TSTRING)
            sv->setValueString(textArgument(state, 3), requester, true);
    } catch (const std::exception& e) {
        reportException(e);
    }
    return 0;
}

int luaEnableSv(lua_State* state)
{
    OxaObject* object = selfObject(state);
    if (!object)
        return 0;
    bool enable = false;
    switch (lua_type(state, 3)) {
    case LUA_TNUMBER:
        enable = lua_tonumber(state, 3) > 0;
        break;
    case LUA_TBOOLEAN:
        enable = lua_toboolean(state, 3) != 0;
        break;
    case LUA_TSTRING:
        enable = std::strcmp(lua_tostring(state, 3), "enable") == 0;
        break;
    default:
        break;
    }
    try {
        if (SVBase* sv = svArgument(state, object))
            sv->setEnabled(enable, InternalAddress());
    } catch (const std::exception& e) {
        reportException(e);
    }
    return 0;
}

int luaGetSv(lua_State* state)
{
    OxaObject* object = selfObject(state);
    if (!object)
        return 0;
    double units = 0.0;
    try {
        if (SVBase* sv = svArgument(state, object))
            units = sv->getValueUnits(InternalAddress(), true);
    } catch (const std::exception& e) {
        reportException(e);
        return 0;
    }
    lua_pushnumber(state, units);
    return 1;
}

int luaSetParameter(lua_State* state)
{
    OxaObject* object = selfObject(state);
    if (!object)
        return 0;
    const ULong daId = integerArgument(state, 2);
    const ULong parameterId = integerArgument(state, 3);
    const double value = lua_tonumber(state, 4);
    try {
        object->getDA(daId)->setParameterDouble(parameterId, value, DAParameterIndex(0, 0));
    } catch (const std::exception& e) {
        reportException(e);
    }
    return 0;
}

int luaGetParameter(lua_State* state)
{
    OxaObject* object = selfObject(state);
    if (!object)
        return 0;
    const ULong daId = integerArgument(state, 2);
    const ULong parameterId = integerArgument(state, 3);
    double value = 0.0;
    try {
        value = object->getDA(daId)->getParameterDouble(parameterId, DAParameterIndex(0, 0));
    } catch (const std::exception& e) {
        reportException(e);
        return 0;
    }
    lua_pushnumber(state, value);
    return 1;
}

int luaStartSensorRead(lua_State* state)
{
    OxaObject* object = selfObject(state);
    if (!object)
        return 0;
    const ULong daId = integerArgument(state, 2);
    const ULong parameterId = integerArgument(state, 3);
    try {
        object->getDA(daId)->requestSensorReadById(parameterId, DAParameterIndex(0, 0));
    } catch (const std::exception& e) {
        reportException(e);
    }
    return 0;
}

int luaBind(lua_State* state)
{
    OxaObject* object = selfObject(state);
    if (!object)
        return 0;
    const OxaString script = lua_type(state, 5) == LUA_TSTRING || lua_type(state, 5) == LUA_TNUMBER
                                 ? OxaString(lua_tostring(state, 5))
                                 : OxaString();
    try {
        if (lua_type(state, 2) == LUA_TNUMBER && lua_type(state, 3) == LUA_TNUMBER
            && lua_type(state, 4) == LUA_TNUMBER) {
            // Parameter ids carry the interface number in their upper half.
            const ULong parameterId = static_cast<ULong>(static_cast<long long>(lua_tonumber(state, 4)));
            object->addBinding(static_cast<UWord>(integerArgument(state, 2)), integerArgument(state, 3), parameterId,
                               script, false, false, DAParameterIndex(0, 0));
        } else if (lua_isstring(state, 2) && lua_isstring(state, 3) && lua_isstring(state, 4)) {
            object->addBindingByName(lua_tostring(state, 2), lua_tostring(state, 3), lua_tostring(state, 4), script,
                                     false, false, DAParameterIndex(0, 0));
        }
    } catch (const std::exception& e) {
        reportException(e);
    }
    return 0;
}

bool fitsLuaNumber(ScriptManager::ObjectHandle handle);

int luaFindPO(lua_State* state)
{
    Node* node = ScriptManager::getNode(state);
    ScriptManager* manager = managerOf(state);
    if (!node || !manager)
        return 0;
    const UByte vdId = static_cast<UByte>(lua_tointeger(state, 1));
    const ULong objectId = integerArgument(state, 2);
    ScriptManager::ObjectHandle handle = 0;
    try {
        const InternalAddress requester;
        OxaObject* object = node->getVD(vdId, requester)->getObject(objectId, requester);
        handle = ScriptManager::handleOf(object);
        if (!fitsLuaNumber(handle))
            return 0;
        manager->registerFoundObject(object);
    } catch (const std::exception& e) {
        reportException(e);
        return 0;
    }
    lua_pushnumber(state, static_cast<lua_Number>(handle));
    return 1;
}

// A handle must come back unchanged from a Lua number.
bool fitsLuaNumber(ScriptManager::ObjectHandle handle)
{
    return static_cast<ScriptManager::ObjectHandle>(static_cast<lua_Number>(handle)) == handle;
}

int luaPrint(lua_State* state)
{
    // Scripts may not write to the output: the text is taken and dropped.
    ScriptManager::getNode(state);
    if (lua_isstring(state, 1))
        lua_tostring(state, 1);
    return 0;
}

} // namespace

// Makes a context current for one evaluation and puts the previous one back,
// so nested evaluations never leave a context behind that may be gone.
class ScriptManager::ContextScope
{
public:
    ContextScope(ScriptManager& manager, ScriptVariableContext* context)
        : m_manager(manager)
        , m_previous(getContext(manager.m_vm.getState()))
    {
        m_manager.setContext(context);
    }
    ~ContextScope() { m_manager.setContext(m_previous); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ScriptManager& m_manager;
    ScriptVariableContext* m_previous;
};

ScriptManager& ScriptManager::getInstance()
{
    static ScriptManager instance;
    return instance;
}

ScriptManager::ScriptManager() = default;

ScriptManager::~ScriptManager()
{
    m_vm.fDestroyState();
    m_debugger.reset();
}

bool ScriptManager::startup()
{
    if (!m_vm.fCreateState()) {
        std::cout << "Script manager: the Lua state could not be created" << std::endl;
        return false;
    }
    lua_State* state = m_vm.getState();
    lua_atpanic(state, panicHandler);
    setRegistryPointer(state, &kManagerKey, this);
    m_debugger = std::make_unique<CLuaDebugger>(m_vm);
    registerFunctions();

    bool ok = false;
    {
        CLuaRestoreStack restore(m_vm);
        ok = m_vm.fRunBuffer(GlobalScriptText, std::strlen(GlobalScriptText), GlobalScriptName);
        if (ok) {
            std::cout << "Global script compiled ok! " << std::endl;
        } else {
            const char* message = lua_isstring(state, -1) ? lua_tostring(state, -1) : "unknown error";
            std::cout << "Global script failed: " << message << std::endl;
        }
    }
    setNode(nullptr);
    setContext(nullptr);
    return ok;
}

void ScriptManager::shutdown()
{
}

void ScriptManager::registerFunctions()
{
    static const luaL_Reg functions[] = {
        {"CsetSv", luaSetSv},
        {"CenableSv", luaEnableSv},
        {"CgetSv", luaGetSv},
        {"CsetParameter", luaSetParameter},
        {"CgetParameter", luaGetParameter},
        {"CstartSensorRead", luaStartSensorRead},
        {"Cbind", luaBind},
        {"CfindPO", luaFindPO},
        {"CgetVariable", luaGetVariable},
        {"Cprint", luaPrint},
    };
    lua_State* state = m_vm.getState();
    for (const luaL_Reg& function : functions) {
        lua_pushcclosure(state, function.func, 0);
        lua_setfield(state, LUA_GLOBALSINDEX, function.name);
    }
}

void ScriptManager::setNode(Node* node)
{
    if (m_vm.fOk())
        setRegistryPointer(m_vm.getState(), &kNodeKey, node);
}

Node* ScriptManager::getNode(lua_State* state)
{
    return static_cast<Node*>(registryPointer(state, &kNodeKey));
}

void ScriptManager::setContext(ScriptVariableContext* context)
{
    if (m_vm.fOk())
        setRegistryPointer(m_vm.getState(), &kContextKey, context);
}

ScriptVariableContext* ScriptManager::getContext(lua_State* state)
{
    if (!state)
        return nullptr;
    return static_cast<ScriptVariableContext*>(registryPointer(state, &kContextKey));
}

bool ScriptManager::runExpression(const OxaString& expression, ScriptVariableContext* context, bool firstValueOnly,
                                  int& base)
{
    lua_State* state = m_vm.getState();
    std::string chunk = "setfenv(1, QRT.ExpressionEnvironment)\n";
    chunk += firstValueOnly ? "return (" : "return ";
    chunk += expression;
    if (firstValueOnly)
        chunk += ")";
    base = lua_gettop(state);
    ContextScope scope(*this, context);
    return m_vm.fRunBuffer(chunk.data(), chunk.size(), "Temp") && lua_gettop(state) > base;
}

double ScriptManager::evaluateNumber(const OxaString& expression, ScriptVariableContext* context, double defaultValue)
{
    if (!m_vm.fOk())
        return defaultValue;
    lua_State* state = m_vm.getState();
    lua_gc(state, LUA_GCSTEP, 1);
    CLuaRestoreStack restore(m_vm);
    int base = 0;
    if (!runExpression(expression, context, false, base))
        return defaultValue;
    switch (lua_type(state, -1)) {
    case LUA_TNUMBER:
        return lua_tonumber(state, -1);
    case LUA_TSTRING:
        return lua_isnumber(state, -1) ? lua_tonumber(state, -1) : defaultValue;
    case LUA_TBOOLEAN:
        return lua_toboolean(state, -1) ? 1.0 : 0.0;
    default:
        return defaultValue;
    }
}

void ScriptManager::evaluateText(const OxaString& expression, ScriptVariableContext* context, OxaString& result)
{
    if (!m_vm.fOk())
        return;
    lua_State* state = m_vm.getState();
    lua_gc(state, LUA_GCSTEP, 1);
    CLuaRestoreStack restore(m_vm);
    int base = 0;
    if (!runExpression(expression, context, true, base))
        return;
    switch (lua_type(state, -1)) {
    case LUA_TNUMBER:
        result = formatNumber(lua_tonumber(state, -1));
        break;
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(state, -1, &length);
        result.assign(text, length);
        break;
    }
    case LUA_TBOOLEAN:
        result = lua_toboolean(state, -1) ? "true" : "false";
        break;
    default:
        break;
    }
}

bool ScriptManager::evaluateNumberOrText(const OxaString& expression, ScriptVariableContext* context,
                                         OxaString& textResult, double& numberResult)
{
    if (!m_vm.fOk())
        return false;
    lua_State* state = m_vm.getState();
    lua_gc(state, LUA_GCSTEP, 1);
    CLuaRestoreStack restore(m_vm);
    int base = 0;
    if (!runExpression(expression, context, true, base))
        return false;
    switch (lua_type(state, -1)) {
    case LUA_TNUMBER:
        numberResult = lua_tonumber(state, -1);
        return true;
    case LUA_TBOOLEAN:
        numberResult = lua_toboolean(state, -1) ? 1.0 : 0.0;
        return true;
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(state, -1, &length);
        textResult.assign(text, length);
        return false;
    }
    default:
        return false;
    }
}

ScriptManager::ObjectHandle ScriptManager::handleOf(const OxaObject* object)
{
    return static_cast<ObjectHandle>(reinterpret_cast<std::intptr_t>(object));
}

OxaObject* ScriptManager::findObject(ObjectHandle handle) const
{
    const auto it = m_objects.find(handle);
    return it == m_objects.end() ? nullptr : it->second;
}

void ScriptManager::registerFoundObject(OxaObject* object)
{
    m_objects.emplace(handleOf(object), object);
}

bool ScriptManager::pushQrtFunction(const char* name)
{
    lua_State* state = m_vm.getState();
    lua_getfield(state, LUA_GLOBALSINDEX, "QRT");
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        return false;
    }
    lua_pushstring(state, name);
    lua_rawget(state, -2);
    lua_remove(state, -2);
    if (!lua_isfunction(state, -1)) {
        lua_pop(state, 1);
        return false;
    }
    return true;
}

void ScriptManager::addScriptedObject(OxaObject* object, bool scripted)
{
    const ObjectHandle handle = handleOf(object);
    if (!fitsLuaNumber(handle)) {
        std::cout << "Script manager: object handle out of range of a Lua number" << std::endl;
        return;
    }
    if (!m_objects.emplace(handle, object).second || !m_vm.fOk())
        return;
    CLuaRestoreStack restore(m_vm);
    if (!pushQrtFunction(scripted ? "AddScriptedObject" : "AddObject"))
        return;
    lua_State* state = m_vm.getState();
    lua_pushnumber(state, object->getClassId());
    lua_pushnumber(state, static_cast<lua_Number>(handle));
    m_vm.fCallFunction(2, 0);
}

void ScriptManager::removeScriptedObject(OxaObject* object)
{
    const ObjectHandle handle = handleOf(object);
    if (m_objects.erase(handle) == 0 || !m_vm.fOk())
        return;
    CLuaRestoreStack restore(m_vm);
    if (!pushQrtFunction("RemoveObject"))
        return;
    lua_pushnumber(m_vm.getState(), static_cast<lua_Number>(handle));
    m_vm.fCallFunction(1, 0);
}

void ScriptManager::triggerEvents(ObjectHandle object, SVBase* sv)
{
    if (!sv || sv->isSensor() || !findObject(object) || !m_vm.fOk())
        return;
    CLuaRestoreStack restore(m_vm);
    if (!pushQrtFunction("TriggerEvents"))
        return;
    lua_State* state = m_vm.getState();
    lua_pushnumber(state, static_cast<lua_Number>(object));
    lua_pushnumber(state, sv->getId());
    m_vm.fCallFunction(2, 0);
}

} // namespace Kst
