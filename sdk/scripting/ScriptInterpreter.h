#pragma once

#include "values/OxaString.h"

namespace Kst {

class ScriptVariableContext;

// Evaluates the Lua expressions of definitions. A failing expression never
// raises: numbers fall back to the caller's default, texts stay unchanged.
class ScriptInterpreter
{
public:
    virtual double evaluateNumber(const OxaString& expression, ScriptVariableContext* context, double defaultValue) = 0;
    virtual void evaluateText(const OxaString& expression, ScriptVariableContext* context, OxaString& result) = 0;

    double evaluateNumber(const OxaString& expression, double defaultValue)
    {
        return evaluateNumber(expression, nullptr, defaultValue);
    }

protected:
    ~ScriptInterpreter() = default;
};

} // namespace Kst
