#pragma once

#include <json/json.h>

#include <string>

// Reading JSON documents without changing them. The non-const subscript of
// Json::Value adds a null member (or grows an array) when it reads a missing
// one, and throws on a value of another kind; these never add anything and
// never throw: anything missing, or of the wrong kind, reads as null.
namespace JsonRead {

const Json::Value& field(const Json::Value& v, const std::string& key);
const Json::Value& element(const Json::Value& v, Json::ArrayIndex i);

} // namespace JsonRead
