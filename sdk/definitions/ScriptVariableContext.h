#pragma once

#include "values/OxaString.h"
#include "values/OxaValue.h"

namespace Kst {

// What a script expression asks when it meets a name: the context where it
// is evaluated, then its parent contexts in turn.
class ScriptVariableContext
{
public:
    virtual ~ScriptVariableContext();

    // A String value "Variable Not Found!" when the context has no such name.
    virtual OxaValue getVariable(const OxaString& name);
    virtual bool hasVariable(const OxaString& name);
    virtual ScriptVariableContext* getParentContext();
};

} // namespace Kst
