/*
 * Owns the Lua state in which expressions and class code run, and carries calls between it and the
 * C++ objects. startup() builds the state, registers the C functions, runs the global script and
 * then files the tables needed later in the registry; until m_tablesReady is set, evaluations,
 * class code and QRT calls return at once. Scripts name objects by numeric handles, which two maps
 * translate in both directions. An evaluation passes from a public method through evaluate() into
 * runEvaluation() inside a protected call, with an Evaluation carrying the input in and the result
 * out.
 */
#include "scripting/ScriptManager.h"

#include "abstractions/DeviceAbstraction.h"
#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "definitions/ScriptVariableContext.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "scripting/CLuaDebugger.h"
#include "scripting/CLuaScript.h"
#include "scripting/GlobalScript.h"
#include "scripting/LuaApi.h"
#include "scripting/LuaLibraryGuards.h"
#include "scripting/LuaReadOnlyView.h"
#include "statevars/SVBase.h"
#include "values/OxaValue.h"

#include <cmath>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>

namespace Kst {

// The C functions below are entered from Lua and may raise Lua errors, which
// long-jump over their frames: they read their arguments (raising on bad
// ones) while holding plain data only, and leave the C++ work, which catches
// every exception, to functions that return before anything is pushed.
namespace {

// Registry keys (addresses), out of reach of scripts.
const char kManagerKey = 0;
// The address of each variable is the key and its value plays no part, so every key needs a
// variable of its own.
const char kEnvironmentMtKey = 0;
// Entry 0 caches chunks built as "return x", entry 1 those built as "return (x)". The same text
// compiles to different code in the two forms, so they can't share a table.
const char kChunkCacheKeys[2] = {0, 0};

// The QRT functions that only the program calls: they change what every
// later script sees.
const char* const HiddenQrtNames[] = {
    "AddObject",
    "AddScriptedObject",
    "RemoveObject",
    "AddObjectClass",
    "AddDeviceAbstractionClass",
    "AddScriptedDeviceAbstraction",
    "RemoveScriptedDeviceAbstraction",
    "ClassEnvironment",
    "ClassEnvironments",
};

constexpr double kMaxHandle = 9007199254740992.0; // 2^53: every handle is exact as a Lua number

void pushRegistry(lua_State* state, const char* key)
{
    lua_pushlightuserdata(state, const_cast<char*>(key));
    lua_rawget(state, LUA_REGISTRYINDEX);
}

// Pops the value on top into the registry under `key`.
void setRegistry(lua_State* state, const char* key)
{
    lua_pushlightuserdata(state, const_cast<char*>(key));
    // lua_rawset wants the key below the value, so the key pushed last is moved under the value
    // that was already there.
    lua_insert(state, -2);
    lua_rawset(state, LUA_REGISTRYINDEX);
}

// Compiled chunks by expression text. The values are weak: a chunk not in use
// goes with the next collection, so the cache never holds the memory that
// scripts need.
void newChunkCache(lua_State* state)
{
    lua_newtable(state);
    lua_newtable(state);
    lua_pushliteral(state, "v");
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
}

ScriptManager* managerOf(lua_State* state)
{
    lua_pushlightuserdata(state, const_cast<char*>(&kManagerKey));
    lua_rawget(state, LUA_REGISTRYINDEX);
    // Gives null when the key was never set, because lua_touserdata answers null for nil; callers
    // test for that.
    auto* manager = static_cast<ScriptManager*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return manager;
}

// Like Lua's own "%.14g", whatever the process locale.
OxaString formatNumber(lua_Number number)
{
    std::ostringstream out;
    // Without the classic locale a process locale with a decimal comma would turn 0.5 into "0,5",
    // which Lua can't read back as a number.
    out.imbue(std::locale::classic());
    out << std::setprecision(14) << number;
    return out.str();
}

void reportException(const std::exception& e)
{
    std::cout << "Open architecture exception! " << e.what() << std::endl;
}

// Runs C++ work for a script function: an exception is reported and the
// function gives no result.
template <typename Work>
bool guarded(Work work)
{
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        reportException(e);
    } catch (...) {
        std::cout << "Open architecture exception! unknown" << std::endl;
    }
    return false;
}

// An integer argument: a number (or numeric text) checked against the
// target's range, 0 when the argument is missing or not numeric.
double integerArgument(lua_State* state, int index, double maximum)
{
    if (!lua_isnumber(state, index))
        return 0;
    return LuaLibraryGuards::checkIntegral(state, index, 0, maximum);
}

constexpr double kUWordMax = 65535.0;
constexpr double kULongMax = 4294967295.0;

// The registered object of the object table (or view) given as argument 1.
// Raises when argument 1 is neither or its id is not a live handle.
OxaObject* selfObject(lua_State* state)
{
    if (!lua_istable(state, 1) && !lua_isuserdata(state, 1))
        luaL_typerror(state, 1, "table");
    lua_getfield(state, 1, "id");
    ScriptManager* manager = managerOf(state);
    OxaObject* object = nullptr;
    // The type test rejects numeric text as an id. The range test comes before the cast because
    // converting a double that the integer type can't hold is undefined; NaN fails the first
    // comparison and 1.5 the floor test.
    if (manager && lua_type(state, -1) == LUA_TNUMBER) {
        const double handle = lua_tonumber(state, -1);
        if (handle >= 1 && handle <= kMaxHandle && handle == std::floor(handle))
            object = manager->findObject(static_cast<ScriptManager::ObjectHandle>(handle));
    }
    lua_pop(state, 1);
    if (!object)
        luaL_error(state, "unknown object handle");
    return object;
}

// The SV named by argument 2: a number (or numeric text) is its id, other
// text its name.
struct SvArgument
{
    // Holds plain data only, so a Lua error may jump over it without skipping a destructor. The
    // name points into Lua's own string and is valid while that argument stays on the stack.
    bool valid;
    bool byName;
    UWord id;
    const char* name;
    std::size_t nameLength;
};

SvArgument svArgument(lua_State* state)
{
    SvArgument argument{false, false, 0, nullptr, 0};
    // Numbers are tested first and lua_isnumber accepts numeric text, so "12" selects the SV with
    // id 12 and is not looked up as a name.
    if (lua_isnumber(state, 2)) {
        argument.valid = true;
        argument.id = static_cast<UWord>(LuaLibraryGuards::checkIntegral(state, 2, 0, kUWordMax));
    } else if (lua_type(state, 2) == LUA_TSTRING) {
        argument.valid = argument.byName = true;
        argument.name = lua_tolstring(state, 2, &argument.nameLength);
    }
    return argument;
}

// Call this inside guarded(): it builds a string and asks the object, and an exception from either
// must not travel through Lua's frames.
SVBase* findSv(OxaObject* object, const SvArgument& argument)
{
    const InternalAddress requester;
    if (!argument.byName)
        return object->getSv(argument.id, requester);
    const OxaString name(argument.name, argument.nameLength);
    return object->getSv(object->getSvId(name, requester, false), requester);
}

int luaSetSv(lua_State* state)
{
    OxaObject* object = selfObject(state);
    const SvArgument sv = svArgument(state);
    const int valueType = lua_type(state, 3);
    const double number = valueType == LUA_TNUMBER ? lua_tonumber(state, 3) : 0.0;
    std::size_t length = 0;
    // The real type decides, not convertibility: 5 is set as units while "5" goes through
    // setValueString. Testing the type first also keeps lua_tolstring from converting a number
    // argument in place. A nil, boolean or table value changes nothing.
    const char* text = valueType == LUA_TSTRING ? lua_tolstring(state, 3, &length) : nullptr;
    if (!sv.valid || (valueType != LUA_TNUMBER && valueType != LUA_TSTRING))
        return 0;
    guarded([&] {
        SVBase* target = findSv(object, sv);
        if (!target)
            return;
        const InternalAddress requester;
        if (text)
            target->setValueString(OxaString(text, length), requester, true);
        else
            target->setValueUnits(number, requester, true);
    });
    return 0;
}

int luaEnableSv(lua_State* state)
{
    OxaObject* object = selfObject(state);
    const SvArgument sv = svArgument(state);
    bool enable = false;
    switch (lua_type(state, 3)) {
    case LUA_TNUMBER:
        // Numbers above zero enable; 0, -1 and NaN disable.
        enable = lua_tonumber(state, 3) > 0;
        break;
    case LUA_TBOOLEAN:
        enable = lua_toboolean(state, 3) != 0;
        break;
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(state, 3, &length);
        // Only the exact text "enable" switches the SV on, so "Enable", "true" and "1" all switch
        // it off. A missing or nil argument ends in the default case and also disables.
        enable = length == 6 && std::memcmp(text, "enable", 6) == 0;
        break;
    }
    default:
        break;
    }
    if (!sv.valid)
        return 0;
    guarded([&] {
        if (SVBase* target = findSv(object, sv))
            target->setEnabled(enable, InternalAddress());
    });
    return 0;
}

int luaGetSv(lua_State* state)
{
    OxaObject* object = selfObject(state);
    const SvArgument sv = svArgument(state);
    double units = 0.0;
    // An unusable SV argument or an SV that isn't found still answers 0, but an exception leaves
    // the script without a result, which reads as nil.
    const bool ok = !sv.valid || guarded([&] {
        if (SVBase* target = findSv(object, sv))
            units = target->getValueUnits(InternalAddress(), true);
    });
    if (!ok)
        return 0;
    lua_pushnumber(state, units);
    return 1;
}

int luaSetParameter(lua_State* state)
{
    OxaObject* object = selfObject(state);
    const ULong daId = static_cast<ULong>(integerArgument(state, 2, kULongMax));
    const ULong parameterId = static_cast<ULong>(integerArgument(state, 3, kULongMax));
    // A missing or non-numeric value becomes 0, as lua_tonumber answers 0 for it.
    const double value = lua_tonumber(state, 4);
    guarded([&] { object->getDA(daId)->setParameterDouble(parameterId, value, DAParameterIndex(0, 0)); });
    return 0;
}

int luaGetParameter(lua_State* state)
{
    OxaObject* object = selfObject(state);
    const ULong daId = static_cast<ULong>(integerArgument(state, 2, kULongMax));
    const ULong parameterId = static_cast<ULong>(integerArgument(state, 3, kULongMax));
    double value = 0.0;
    // The value is pushed only after the lambda has returned, so an error raised by the push finds
    // no C++ work in progress.
    if (!guarded([&] { value = object->getDA(daId)->getParameterDouble(parameterId, DAParameterIndex(0, 0)); }))
        return 0;
    lua_pushnumber(state, value);
    return 1;
}

int luaStartSensorRead(lua_State* state)
{
    OxaObject* object = selfObject(state);
    const ULong daId = static_cast<ULong>(integerArgument(state, 2, kULongMax));
    const ULong parameterId = static_cast<ULong>(integerArgument(state, 3, kULongMax));
    guarded([&] { object->getDA(daId)->requestSensorReadById(parameterId, DAParameterIndex(0, 0)); });
    return 0;
}

struct TextArgument
{
    const char* text;
    std::size_t length;
};

TextArgument textArgument(lua_State* state, int index)
{
    TextArgument argument{nullptr, 0};
    // Numbers pass lua_isstring and lua_tolstring then turns them into text in their stack slot,
    // so check an argument's type before reading it this way. A null text means missing, while an
    // empty string has a pointer and length 0.
    if (lua_isstring(state, index))
        argument.text = lua_tolstring(state, index, &argument.length);
    return argument;
}

OxaString toText(const TextArgument& argument)
{
    // Copies the text and so may throw; luaBind calls it inside guarded() for that reason.
    return argument.text ? OxaString(argument.text, argument.length) : OxaString();
}

int luaBind(lua_State* state)
{
    OxaObject* object = selfObject(state);
    const TextArgument script = textArgument(state, 5);
    // Three real numbers bind by id. Otherwise three texts bind by name, and a number among them
    // counts as its text: 5, "a", "b" looks for an SV named "5". Any other mix, such as a nil,
    // binds nothing. Only argument 5 has been read as text by now, so the types tested here are
    // still the ones the script passed.
    if (lua_type(state, 2) == LUA_TNUMBER && lua_type(state, 3) == LUA_TNUMBER && lua_type(state, 4) == LUA_TNUMBER) {
        // Parameter ids carry the interface number in their upper half.
        const UWord svId = static_cast<UWord>(LuaLibraryGuards::checkIntegral(state, 2, 0, kUWordMax));
        const ULong daId = static_cast<ULong>(LuaLibraryGuards::checkIntegral(state, 3, 0, kULongMax));
        const ULong parameterId = static_cast<ULong>(LuaLibraryGuards::checkIntegral(state, 4, 0, kULongMax));
        guarded(
            [&] { object->addBinding(svId, daId, parameterId, toText(script), false, false, DAParameterIndex(0, 0)); });
    } else if (lua_isstring(state, 2) && lua_isstring(state, 3) && lua_isstring(state, 4)) {
        const TextArgument svName = textArgument(state, 2);
        const TextArgument daName = textArgument(state, 3);
        const TextArgument parameterName = textArgument(state, 4);
        guarded([&] {
            object->addBindingByName(toText(svName), toText(daName), toText(parameterName), toText(script), false,
                                     false, DAParameterIndex(0, 0));
        });
    }
    return 0;
}

int luaFindPO(lua_State* state)
{
    ScriptManager* manager = managerOf(state);
    Node* node = ScriptManager::getNode(state);
    const UByte vdId = static_cast<UByte>(integerArgument(state, 1, 255));
    const ULong objectId = static_cast<ULong>(integerArgument(state, 2, kULongMax));
    if (!node || !manager)
        return 0;
    ScriptManager::ObjectHandle handle = 0;
    if (!guarded([&] {
            const InternalAddress requester;
            // The lookup and the registration share one guarded block, so an exception in either
            // gives the script no handle. Finding the same object again answers the handle it
            // already has.
            handle = manager->registerFoundObject(node->getVD(vdId, requester)->getObject(objectId, requester));
        }))
        return 0;
    lua_pushnumber(state, static_cast<lua_Number>(handle));
    return 1;
}

// Looks a name up along the context chain; a text result waits in `text`.
// 0: not found, 1: number, 2: text.
int lookUpVariable(ScriptVariableContext* context, const char* name, std::size_t length, double& number,
                   std::string& text)
{
    // An exception counts as "not found". The key and the variable are local to this function, so
    // they are destroyed before the caller pushes anything that could raise a Lua error.
    try {
        const OxaString key(name, length);
        // The nearest context that has the name wins; a parent is asked only when its child lacks
        // it.
        for (; context; context = context->getParentContext()) {
            if (!context->hasVariable(key))
                continue;
            const OxaValue variable = context->getVariable(key);
            if (variable.getType() == OxaType::String) {
                text = variable.getValue<OxaString>();
                return 2;
            }
            number = variable.toDouble();
            return 1;
        }
    } catch (...) {
    }
    return 0;
}

int luaPrint(lua_State* state)
{
    // Scripts may not write to the output: the text is taken and dropped.
    lua_settop(state, 1);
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
        , m_previous(manager.m_context)
    {
        m_manager.m_context = context;
    }
    // Runs after failed evaluations too, because the protected call inside the scope stops a Lua
    // error before it could jump over this object.
    ~ContextScope() { m_manager.m_context = m_previous; }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ScriptManager& m_manager;
    ScriptVariableContext* m_previous;
};

// One expression evaluation and its topmost result.
struct ScriptManager::Evaluation
{
    // Lives in the frame of the public evaluate method, outside the protected call. A Lua error
    // that unwinds runEvaluation() therefore can't skip the destructor of the text.
    ScriptManager* manager = nullptr;
    const OxaString* expression = nullptr;
    bool firstValueOnly = false;
    // LUA_TNONE means the expression gave no value at all, which differs from giving nil.
    int type = LUA_TNONE;
    double number = 0.0;
    // Set for text results only; it tells "0" from "abc", since lua_tonumber answers 0 for both.
    bool isNumeric = false;
    OxaString text;
};

struct ScriptManager::QrtCall
{
    const char* function;
    int argumentCount;
    // Room for two numbers, so argumentCount must not exceed 2.
    double arguments[2];
};

struct ScriptManager::ClassCode
{
    UWord classId;
    // Borrowed from the caller, who keeps the string alive until the protected call returns.
    const OxaString* code;
};

int ScriptManager::getVariable(lua_State* state)
{
    ScriptManager* manager = managerOf(state);
    if (!manager || lua_type(state, 1) != LUA_TSTRING)
        return 0;
    std::size_t length = 0;
    const char* name = lua_tolstring(state, 1, &length);
    double number = 0.0;
    // The text is kept in a member because lua_pushlstring may raise a memory error; a local
    // std::string would then be jumped over and its memory lost.
    std::string& text = manager->m_variableText;
    switch (lookUpVariable(ScriptManager::getContext(state), name, length, number, text)) {
    case 1:
        lua_pushnumber(state, number);
        return 1;
    case 2:
        lua_pushlstring(state, text.data(), text.size());
        return 1;
    default:
        return 0;
    }
}

ScriptManager& ScriptManager::getInstance()
{
    // Never destroyed: objects whose scripts live in its state may outlive any static.
    static ScriptManager* const instance = new ScriptManager();
    return *instance;
}

ScriptManager::ScriptManager() = default;

ScriptManager::~ScriptManager()
{
    m_vm.fDestroyState();
    m_debugger.reset();
}

int ScriptManager::setUpState(lua_State* state)
{
    // Argument 1 is the manager pointer that startup() hands to the protected call. Once it is in
    // the registry, managerOf() can find it from any C function.
    lua_pushlightuserdata(state, const_cast<char*>(&kManagerKey));
    lua_pushvalue(state, 1);
    lua_rawset(state, LUA_REGISTRYINDEX);

    LuaReadOnlyView::install(state);

    static const luaL_Reg functions[] = {
        {"CsetSv", luaSetSv},
        {"CenableSv", luaEnableSv},
        {"CgetSv", luaGetSv},
        {"CsetParameter", luaSetParameter},
        {"CgetParameter", luaGetParameter},
        {"CstartSensorRead", luaStartSensorRead},
        {"Cbind", luaBind},
        {"CfindPO", luaFindPO},
        {"CgetVariable", getVariable},
        {"Cprint", luaPrint},
        {"CreateReadOnlyView", LuaReadOnlyView::create},
    };
    // This must come before the global script runs, so that its code finds these functions among
    // the globals.
    for (const luaL_Reg& function : functions) {
        lua_pushcclosure(state, function.func, 0);
        lua_setfield(state, LUA_GLOBALSINDEX, function.name);
    }
    return 0;
}

// After the global script: the C side keeps QRT and the expression
// environment's metatable in the registry, getfenv answers the globals' view
// and QRT's views hide the functions scripts must not call.
int ScriptManager::takeGlobalTables(lua_State* state)
{
    lua_pushliteral(state, "QRT");
    lua_rawget(state, LUA_GLOBALSINDEX);
    // Raises when the global script left no QRT table, which makes the protected call in startup()
    // fail and keeps m_tablesReady false.
    luaL_checktype(state, -1, LUA_TTABLE);
    const int qrt = lua_gettop(state);
    lua_pushvalue(state, qrt);
    CLuaScript::setNamespace(state);

    lua_pushliteral(state, "ExpressionEnvironmentMt");
    lua_rawget(state, qrt);
    luaL_checktype(state, -1, LUA_TTABLE);
    setRegistry(state, &kEnvironmentMtKey);

    for (const char* name : HiddenQrtNames)
        LuaReadOnlyView::hide(state, qrt, name);

    LuaReadOnlyView::push(state, LUA_GLOBALSINDEX);
    LuaLibraryGuards::setGlobalsView(state);

    // Both caches start empty here, matching the counters that startup() has just set to 0.
    for (const char& key : kChunkCacheKeys) {
        newChunkCache(state);
        setRegistry(state, &key);
    }
    return 0;
}

bool ScriptManager::startup()
{
    // Cleared first, so that an evaluation, class code or a QRT call arriving before the tables
    // are in place returns early.
    m_tablesReady = false;
    m_cachedChunks[0] = m_cachedChunks[1] = 0;
    if (!m_vm.fCreateState() || !m_vm.protectedCall(setUpState, this)) {
        m_vm.fDestroyState();
        std::cout << "Script manager: the Lua state could not be created" << std::endl;
        return false;
    }
    m_debugger = std::make_unique<CLuaDebugger>(m_vm);

    lua_State* state = m_vm.getState();
    const int depth = lua_gettop(state);
    const bool ok = m_vm.fRunBuffer(GlobalScriptText, std::strlen(GlobalScriptText), GlobalScriptName)
                    && m_vm.protectedCall(takeGlobalTables, this);
    // Drops whatever the two steps left on the stack, whether they succeeded or failed.
    lua_settop(state, depth);
    if (ok)
        std::cout << "Global script compiled ok! " << std::endl;
    else
        std::cout << "Global script failed: " << m_vm.getLastError() << std::endl;
    // After a failed global script the state still exists, so fOk() alone doesn't tell that
    // scripts can run; the entry points test this flag as well.
    m_tablesReady = ok;
    // A node set before startup() is forgotten here, so callers set it afterwards.
    setNode(nullptr);
    setContext(nullptr);
    return ok;
}

void ScriptManager::shutdown()
{
}

void ScriptManager::setNode(Node* node)
{
    m_node = node;
}

Node* ScriptManager::getNode(lua_State* state)
{
    ScriptManager* manager = state ? managerOf(state) : nullptr;
    return manager ? manager->m_node : nullptr;
}

void ScriptManager::setContext(ScriptVariableContext* context)
{
    m_context = context;
}

ScriptVariableContext* ScriptManager::getContext(lua_State* state)
{
    // Nested evaluations see their own context here, because the innermost ContextScope has set
    // m_context last.
    ScriptManager* manager = state ? managerOf(state) : nullptr;
    return manager ? manager->m_context : nullptr;
}

// Inside a protected call: one GC step, the expression's compiled chunk (from
// the cache or compiled now), a fresh environment, the call, the topmost result.
int ScriptManager::runEvaluation(lua_State* state)
{
    auto* evaluation = static_cast<Evaluation*>(lua_touserdata(state, 1));
    ScriptManager* manager = evaluation->manager;
    const std::string& expression = *evaluation->expression;
    const int kind = evaluation->firstValueOnly ? 1 : 0;

    lua_gc(state, LUA_GCSTEP, 1);
    pushRegistry(state, &kChunkCacheKeys[kind]);
    const int cache = lua_gettop(state);
    lua_pushlstring(state, expression.data(), expression.size());
    // lua_rawget replaces the key it is given, so a copy is used up and the original stays at
    // cache + 1 for storing a new chunk.
    lua_pushvalue(state, -1);
    lua_rawget(state, cache);
    if (!lua_isfunction(state, -1)) {
        lua_pop(state, 1);
        luaL_Buffer buffer;
        luaL_buffinit(state, &buffer);
        // The brackets cut a call's results down to the first. If f() returns 1 and 2, "return
        // f()" leaves both and the topmost, 2, is taken, while "return (f())" leaves just 1.
        luaL_addstring(&buffer, evaluation->firstValueOnly ? "return (" : "return ");
        luaL_addlstring(&buffer, expression.data(), expression.size());
        if (evaluation->firstValueOnly)
            luaL_addchar(&buffer, ')');
        luaL_pushresult(&buffer);
        std::size_t length = 0;
        const char* chunk = lua_tolstring(state, -1, &length);
        if (luaL_loadbuffer(state, chunk, length, "Temp") != 0)
            return lua_error(state);
        // Takes away the assembled source, which had to stay on the stack while the compiler read
        // it. The chunk now sits at cache + 2, the same place as after a cache hit.
        lua_remove(state, -2);
        // Counts the chunks stored, not those still alive, as the collector may have removed some.
        // Past the limit the whole table is replaced, and the count restarts at 1 for the chunk
        // about to be stored.
        if (++manager->m_cachedChunks[kind] > kMaxCachedChunks) {
            manager->m_cachedChunks[kind] = 1;
            newChunkCache(state);
            lua_pushlightuserdata(state, const_cast<char*>(&kChunkCacheKeys[kind]));
            lua_pushvalue(state, -2);
            lua_rawset(state, LUA_REGISTRYINDEX);
            // Puts the new table into the old one's stack slot, so the store below writes to the
            // table that is now in the registry.
            lua_replace(state, cache);
        }
        lua_pushvalue(state, cache + 1);
        lua_pushvalue(state, -2);
        lua_rawset(state, cache);
    }
    const int chunk = lua_gettop(state);

    // The chunk may be running further down (an evaluation of the same text
    // nested in itself): it gets its environment back afterwards.
    lua_getfenv(state, chunk);
    lua_newtable(state);
    pushRegistry(state, &kEnvironmentMtKey);
    lua_setmetatable(state, -2);
    lua_setfenv(state, chunk);

    // The slot of the saved environment. Results, or the error message, begin at base + 1.
    const int base = lua_gettop(state);
    lua_pushvalue(state, chunk);
    // This inner protected call exists so that the chunk gets its environment back even when it
    // fails; the error is then raised again for the outer protected call.
    const int result = lua_pcall(state, 0, LUA_MULTRET, 0);
    lua_pushvalue(state, base);
    lua_setfenv(state, chunk);
    if (result != 0) {
        lua_pushvalue(state, base + 1);
        return lua_error(state);
    }
    // Without the comparison, an expression that returns nothing would have the saved environment
    // table at -1 taken for its result.
    evaluation->type = lua_gettop(state) > base ? lua_type(state, -1) : LUA_TNONE;
    switch (evaluation->type) {
    case LUA_TNUMBER:
        evaluation->number = lua_tonumber(state, -1);
        break;
    case LUA_TBOOLEAN:
        evaluation->number = lua_toboolean(state, -1) ? 1.0 : 0.0;
        break;
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(state, -1, &length);
        evaluation->isNumeric = lua_isnumber(state, -1) != 0;
        evaluation->number = lua_tonumber(state, -1);
        // Copying may throw, and a C++ exception must not pass through Lua's frames, so a failed
        // copy is treated as no result.
        try {
            evaluation->text.assign(text, length);
        } catch (...) {
            evaluation->type = LUA_TNONE;
        }
        break;
    }
    // For nil, tables and functions only the type is recorded, and the callers fall back as they
    // do on failure.
    default:
        break;
    }
    return 0;
}

// True means the expression ran without an error and gave at least one value. That value may still
// be nil or a table, so each caller checks the type.
bool ScriptManager::evaluate(const OxaString& expression, ScriptVariableContext* context, bool firstValueOnly,
                             Evaluation& evaluation)
{
    if (!m_vm.fOk() || !m_tablesReady)
        return false;
    evaluation.manager = this;
    evaluation.expression = &expression;
    evaluation.firstValueOnly = firstValueOnly;
    // Set around the whole protected call, so CgetVariable resolves names against this context and
    // the earlier one returns on leaving.
    ContextScope scope(*this, context);
    return m_vm.protectedCall(runEvaluation, &evaluation) && evaluation.type != LUA_TNONE;
}

double ScriptManager::evaluateNumber(const OxaString& expression, ScriptVariableContext* context, double defaultValue)
{
    Evaluation evaluation;
    if (!evaluate(expression, context, false, evaluation))
        return defaultValue;
    switch (evaluation.type) {
    case LUA_TNUMBER:
    case LUA_TBOOLEAN:
        return evaluation.number;
    case LUA_TSTRING:
        // Numeric text is accepted: "12" gives 12, "abc" the default. Of several results the last
        // one counts, since the expression is evaluated without brackets.
        return evaluation.isNumeric ? evaluation.number : defaultValue;
    default:
        return defaultValue;
    }
}

void ScriptManager::evaluateText(const OxaString& expression, ScriptVariableContext* context, OxaString& result)
{
    Evaluation evaluation;
    if (!evaluate(expression, context, true, evaluation))
        return;
    switch (evaluation.type) {
    case LUA_TNUMBER:
        // The result is assigned only for numbers, texts and booleans, so after an error or a nil
        // it keeps what the caller had in it.
        result = formatNumber(evaluation.number);
        break;
    case LUA_TSTRING:
        result = evaluation.text;
        break;
    case LUA_TBOOLEAN:
        result = evaluation.number != 0 ? "true" : "false";
        break;
    default:
        break;
    }
}

// True means a number in numberResult. False means either a text in textResult or no usable value,
// in which case both outputs are untouched; a caller who must tell these apart has to preset
// textResult. Numeric text such as "12" stays text here.
bool ScriptManager::evaluateNumberOrText(const OxaString& expression, ScriptVariableContext* context,
                                         OxaString& textResult, double& numberResult)
{
    Evaluation evaluation;
    if (!evaluate(expression, context, true, evaluation))
        return false;
    switch (evaluation.type) {
    case LUA_TNUMBER:
    case LUA_TBOOLEAN:
        numberResult = evaluation.number;
        return true;
    case LUA_TSTRING:
        textResult = evaluation.text;
        return false;
    default:
        return false;
    }
}

ScriptManager::ObjectHandle ScriptManager::handleOf(const OxaObject* object) const
{
    const auto it = m_handles.find(object);
    // 0 stands for "not registered", so it must not be given out as a handle.
    return it == m_handles.end() ? 0 : it->second;
}

OxaObject* ScriptManager::findObject(ObjectHandle handle) const
{
    const auto it = m_objects.find(handle);
    return it == m_objects.end() ? nullptr : it->second;
}

ScriptManager::ObjectHandle ScriptManager::enter(OxaObject* object)
{
    // Handles count upwards and are not reused, so an id that a script kept after its object was
    // removed can't reach a later object. The object must not be in the maps yet; both callers
    // check with handleOf() first.
    const ObjectHandle handle = m_nextHandle++;
    m_objects.emplace(handle, object);
    m_handles.emplace(object, handle);
    return handle;
}

ScriptManager::ObjectHandle ScriptManager::registerFoundObject(OxaObject* object)
{
    const ObjectHandle known = handleOf(object);
    // Gives the object a handle only; unlike addScriptedObject() it doesn't call into QRT.
    return known ? known : enter(object);
}

int ScriptManager::runQrtCall(lua_State* state)
{
    auto* call = static_cast<QrtCall*>(lua_touserdata(state, 1));
    CLuaScript::pushNamespace(state);
    if (!lua_istable(state, -1))
        return 0;
    lua_pushstring(state, call->function);
    lua_rawget(state, -2);
    // A missing function is no error: the protected call succeeds and callQrt() answers true
    // although nothing ran.
    if (!lua_isfunction(state, -1))
        return 0;
    for (int i = 0; i < call->argumentCount; ++i)
        lua_pushnumber(state, call->arguments[i]);
    // Not protected here, so an error in the QRT function travels up to the protected call in
    // callQrt().
    lua_call(state, call->argumentCount, 0);
    return 0;
}

bool ScriptManager::callQrt(const char* function, double first, double second, int argumentCount)
{
    if (!m_vm.fOk() || !m_tablesReady)
        return false;
    // Both numbers are stored, but only the first argumentCount of them are pushed; a call with
    // one argument passes 0 as filler.
    QrtCall call{function, argumentCount, {first, second}};
    return m_vm.protectedCall(runQrtCall, &call);
}

void ScriptManager::addScriptedObject(OxaObject* object, bool scripted)
{
    if (handleOf(object))
        return;
    // The handle is entered before Lua hears of it, so code run by this call can already use the
    // object through the C functions. Adding an object that has a handle does nothing.
    const ObjectHandle handle = enter(object);
    callQrt(scripted ? "AddScriptedObject" : "AddObject", object->getClassId(), static_cast<double>(handle), 2);
}

void ScriptManager::removeScriptedObject(OxaObject* object)
{
    const auto it = m_handles.find(object);
    if (it == m_handles.end())
        return;
    // Copied out first because erasing invalidates the iterator. Both maps are cleared before QRT
    // is told, so a C function given this handle during RemoveObject raises "unknown object
    // handle" instead of reaching the object.
    const ObjectHandle handle = it->second;
    m_handles.erase(it);
    m_objects.erase(handle);
    callQrt("RemoveObject", static_cast<double>(handle), 0, 1);
}

void ScriptManager::triggerEvents(ObjectHandle object, SVBase* sv)
{
    // Sensor SVs trigger no events, and a handle that is no longer registered is ignored.
    if (!sv || sv->isSensor() || !findObject(object))
        return;
    callQrt("TriggerEvents", static_cast<double>(object), sv->getId(), 2);
}

int ScriptManager::runClassChunk(lua_State* state)
{
    auto* classCode = static_cast<ClassCode*>(lua_touserdata(state, 1));
    const std::string& code = *classCode->code;
    CLuaScript::pushNamespace(state);
    luaL_checktype(state, -1, LUA_TTABLE);
    const int qrt = lua_gettop(state);
    // The class is announced to QRT before its environment is asked for.
    lua_getfield(state, qrt, "AddObjectClass");
    lua_pushnumber(state, classCode->classId);
    lua_call(state, 1, 0);
    lua_getfield(state, qrt, "ClassEnvironment");
    lua_pushnumber(state, classCode->classId);
    lua_call(state, 1, 1);
    luaL_checktype(state, -1, LUA_TTABLE);
    // The chunk is named by its own text.
    lua_pushlstring(state, code.data(), code.size());
    // The pointer belongs to the string just pushed, which stays on the stack while the chunk is
    // compiled.
    const char* name = lua_tostring(state, -1);
    if (luaL_loadbuffer(state, code.data(), code.size(), name) != 0)
        return lua_error(state);
    // From the top, the stack holds the chunk, its text and the environment, hence -3. Setting the
    // environment before the call makes the globals that the class code assigns land in the
    // class's table.
    lua_pushvalue(state, -3);
    lua_setfenv(state, -2);
    lua_call(state, 0, 0);
    return 0;
}

bool ScriptManager::runClassCode(UWord classId, const OxaString& code)
{
    // Empty code answers false just like a failed compile or run, and ObjectScript::compile() then
    // leaves out its query for handlers.
    if (!m_vm.fOk() || !m_tablesReady || code.empty())
        return false;
    ClassCode classCode{classId, &code};
    return m_vm.protectedCall(runClassChunk, &classCode);
}

} // namespace Kst
