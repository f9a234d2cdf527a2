#pragma once

#include "scripting/CLuaVirtualMachine.h"
#include "scripting/ScriptInterpreter.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

#include <cstdint>
#include <map>
#include <memory>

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
class ScriptManager : public ScriptInterpreter
{
public:
    // The number that stands for a live object on the Lua side: its address,
    // 64 bits wide, which a Lua number holds exactly (user-space addresses
    // stay far below 2^53).
    typedef std::int64_t ObjectHandle;
    typedef std::map<ObjectHandle, OxaObject*> ObjectRegistry;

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

    void setNode(Node* node);
    static Node* getNode(lua_State* state);
    void setContext(ScriptVariableContext* context);
    static ScriptVariableContext* getContext(lua_State* state);

    void triggerEvents(ObjectHandle object, SVBase* sv);

    CLuaVirtualMachine& getVirtualMachine() { return m_vm; }
    CLuaDebugger* getDebugger() const { return m_debugger.get(); }

    static ObjectHandle handleOf(const OxaObject* object);
    const ObjectRegistry& getObjectRegistry() const { return m_objects; }
    // The registered object of a handle, or null.
    OxaObject* findObject(ObjectHandle handle) const;
    // Registers an object that a script found; an object already known stays.
    void registerFoundObject(OxaObject* object);

    ScriptManager();
    ~ScriptManager();

    ScriptManager(const ScriptManager&) = delete;
    ScriptManager& operator=(const ScriptManager&) = delete;

private:
    class ContextScope;

    // Runs one expression; on success its results are on the stack above
    // base and true is returned.
    bool runExpression(const OxaString& expression, ScriptVariableContext* context, bool firstValueOnly, int& base);
    bool pushQrtFunction(const char* name);
    void registerFunctions();

    CLuaVirtualMachine m_vm;
    std::unique_ptr<CLuaDebugger> m_debugger;
    ObjectRegistry m_objects;
};

} // namespace Kst
