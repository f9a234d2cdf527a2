#pragma once

#include "scripting/CLuaVirtualMachine.h"
#include "scripting/ScriptInterpreter.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

struct lua_State;

namespace Kst {

class CLuaDebugger;
class Node;
class OxaObject;
class SVBase;
class ScriptVariableContext;

// The process-wide bridge to the one Lua state of the object model: runs the
// global script, evaluates the expressions of definitions and keeps the
// objects that Lua code can reach.
//
// Scripts cannot change what later scripts see: every evaluation runs with
// an environment table of its own, class code with one per class, and the
// globals, the libraries and QRT reach scripts only as read-only views (the
// functions that register objects and classes are hidden from them). The C
// side reaches QRT through a registry reference, and every step that can
// raise runs under protection (CLuaVirtualMachine).
class ScriptManager : public ScriptInterpreter
{
public:
    // The number that stands for a live object on the Lua side: an opaque
    // counter, never reused, looked up in the registry of live objects; an
    // unknown or stale handle is a script error.
    typedef std::int64_t ObjectHandle;
    typedef std::map<ObjectHandle, OxaObject*> ObjectRegistry;

    // Compiled expressions kept per kind of evaluation until the collector
    // takes them; the cache starts afresh when it is full.
    static constexpr std::size_t kMaxCachedChunks = 4096;

    static ScriptManager& getInstance();

    // Opens the Lua state, registers the script functions and runs the
    // global script. Returns false, after logging why, when the state cannot
    // be created or the global script fails.
    bool startup();
    void shutdown();

    using ScriptInterpreter::evaluateNumber;
    double evaluateNumber(const OxaString& expression, ScriptVariableContext* context, double defaultValue) override;
    void evaluateText(const OxaString& expression, ScriptVariableContext* context, OxaString& result) override;
    virtual bool evaluateNumberOrText(const OxaString& expression, ScriptVariableContext* context,
                                      OxaString& textResult, double& numberResult);
    virtual void addScriptedObject(OxaObject* object, bool scripted);
    virtual void removeScriptedObject(OxaObject* object);

    // Compiles and runs the code of a scripted class in the class's own
    // environment, after making sure its class table exists.
    bool runClassCode(UWord classId, const OxaString& code);

    void setNode(Node* node);
    static Node* getNode(lua_State* state);
    void setContext(ScriptVariableContext* context);
    static ScriptVariableContext* getContext(lua_State* state);

    void triggerEvents(ObjectHandle object, SVBase* sv);

    CLuaVirtualMachine& getVirtualMachine() { return m_vm; }
    CLuaDebugger* getDebugger() const { return m_debugger.get(); }
    // Why the latest script run failed ("script memory limit", ...).
    const std::string& getLastError() const { return m_vm.getLastError(); }

    // The handle of a registered object, 0 when it has none.
    ObjectHandle handleOf(const OxaObject* object) const;
    const ObjectRegistry& getObjectRegistry() const { return m_objects; }
    // The registered object of a handle, or null.
    OxaObject* findObject(ObjectHandle handle) const;
    // Registers an object that a script found; an object already known keeps
    // its handle.
    ObjectHandle registerFoundObject(OxaObject* object);

    ScriptManager();
    ~ScriptManager();

    ScriptManager(const ScriptManager&) = delete;
    ScriptManager& operator=(const ScriptManager&) = delete;

private:
    class ContextScope;
    struct Evaluation;
    struct QrtCall;
    struct ClassCode;

    bool evaluate(const OxaString& expression, ScriptVariableContext* context, bool firstValueOnly,
                  Evaluation& evaluation);
    bool callQrt(const char* function, double first, double second, int argumentCount);
    ObjectHandle enter(OxaObject* object);

    static int setUpState(lua_State* state);
    static int takeGlobalTables(lua_State* state);
    static int runEvaluation(lua_State* state);
    static int runQrtCall(lua_State* state);
    static int runClassChunk(lua_State* state);
    static int getVariable(lua_State* state);

    CLuaVirtualMachine m_vm;
    std::unique_ptr<CLuaDebugger> m_debugger;
    ObjectRegistry m_objects;
    std::unordered_map<const OxaObject*, ObjectHandle> m_handles;
    ObjectHandle m_nextHandle = 1;

    Node* m_node = nullptr;
    ScriptVariableContext* m_context = nullptr;
    bool m_tablesReady = false;
    std::size_t m_cachedChunks[2] = {0, 0};
    // The text of the latest variable a script read, until Lua has copied it.
    std::string m_variableText;
};

} // namespace Kst
