/*
 * Ties an object to the Lua handlers of its class. Construction registers it with the
 * ScriptManager; init and onSvChange run the OxaObject part first and then call the ObjectScript,
 * which objects of one class share. With a null script only the base behaviour is left. Validation
 * is merely forwarded to the base class.
 */
#include "scripting/ScriptedProcessingObject.h"

#include "base/Exceptions.h"
#include "scripting/ObjectScript.h"
#include "scripting/ScriptManager.h"

namespace Kst {

ScriptedProcessingObject::ScriptedProcessingObject(ULong objectId, UWord classId, const OxaString& name,
                                                   const OxaObjectStructureBase* structure, ObjectScript* script)
    : OxaObject(objectId, classId, name, structure)
    , m_script(script)
{
    ScriptManager::getInstance().addScriptedObject(this, true);
}

ScriptedProcessingObject::ScriptedProcessingObject(UWord classId, ObjectScript* script)
    : OxaObject(classId)
    , m_script(script)
{
    ScriptManager::getInstance().addScriptedObject(this, true);
}

void ScriptedProcessingObject::init(const OxaObjectSettings& settings)
{
    OxaObject::init(settings);
    if (m_script)
        m_script->callInit(this);
}

void ScriptedProcessingObject::onSvChange(SVBase* sv, bool changed, const GlobalAddress& source)
{
    OxaObject::onSvChange(sv, changed, source);
    // A handler that keeps changing SVs of its own object would recurse
    // without end.
    if (m_depth == MaxNesting)
        throw KstException("Recursion detected in onSVChange");
    if (!changed || !m_script)
        return;
    // The guard lowers the depth on every exit, also when the handler throws. Handlers start at
    // depths 0 to 4, so five can nest; a sixth notification finds 5 and throws above, after the
    // base class has already handled it.
    struct DepthGuard
    {
        int& depth;
        explicit DepthGuard(int& d)
            : depth(d)
        {
            ++depth;
        }
        ~DepthGuard() { --depth; }
    } guard(m_depth);
    m_script->callOnSvChange(this, sv->getId(), sv);
}

void ScriptedProcessingObject::validateSvChange(SVBase* sv, OxaValue& value, const GlobalAddress& requester)
{
    OxaObject::validateSvChange(sv, value, requester);
}

} // namespace Kst
