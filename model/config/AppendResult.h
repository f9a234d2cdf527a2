#pragma once

#include <json/json.h>

#include <string>

// Appends a message to a configuration command's result text; a result that
// is no text starts empty.
void appendResult(Json::Value& result, const std::string& message);
