/*
 * Rebuilds a result as text; a number or null is dropped, not converted.
 */
#include "config/AppendResult.h"

void appendResult(Json::Value& result, const std::string& message)
{
    result = (result.isString() ? result.asString() : std::string()) + message;
}
