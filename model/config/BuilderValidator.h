#pragma once

#include <json/json.h>

// Checks of a build output before it is handed out. Each check stops at the
// first problem and raises it as a BuilderFailure whose text is the
// developer diagnostic for the error text.
class BuilderValidator
{
public:
    static void checkWires(const Json::Value& output);
    static void checkGrids(const Json::Value& output);
};
