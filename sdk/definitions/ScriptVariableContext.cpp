/*
 * Supplies the defaults of a context that knows no names and has no parent, for derived contexts
 * to override.
 */
#include "definitions/ScriptVariableContext.h"

namespace Kst {

ScriptVariableContext::~ScriptVariableContext() = default;

OxaValue ScriptVariableContext::getVariable(const OxaString&)
{
    return OxaValue(OxaString("Variable Not Found!"));
}

bool ScriptVariableContext::hasVariable(const OxaString&)
{
    return false;
}

ScriptVariableContext* ScriptVariableContext::getParentContext()
{
    return nullptr;
}

} // namespace Kst
