#pragma once

#include "objects/OxaObject.h"

namespace Kst {

class ObjectScript;

// A processing object whose reaction to its own SV changes is the Lua
// handler of its class.
class ScriptedProcessingObject : public OxaObject
{
public:
    // Handlers of one object may nest this deep before a change is refused.
    static constexpr int MaxNesting = 5;

    // The script belongs to the factory and outlives the object.
    ScriptedProcessingObject(ULong objectId, UWord classId, const OxaString& name,
                             const OxaObjectStructureBase* structure, ObjectScript* script);
    ScriptedProcessingObject(UWord classId, ObjectScript* script);

    // The object is populated first, so the class's init handler sees its members.
    void init(const OxaObjectSettings& settings) override;
    void onSvChange(SVBase* sv, bool changed, const GlobalAddress& source) override;
    void validateSvChange(SVBase* sv, OxaValue& value, const GlobalAddress& requester) override;

    ObjectScript* getObjectScript() const { return m_script; }
    int getNestingDepth() const { return m_depth; }

private:
    ObjectScript* m_script;
    int m_depth = 0;
};

} // namespace Kst
