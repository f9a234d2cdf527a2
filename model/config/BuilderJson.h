#pragma once

#include "common/JsonRead.h"

#include <json/json.h>

#include <string>
#include <vector>

// Reading and editing helpers for the builder's JSON documents.
namespace BuilderJson {

using JsonRead::element;
using JsonRead::field;

// The member as an object, made one when it is anything else.
Json::Value& objectMember(Json::Value& object, const char* key);

// Replaces elements [from, to) of an array with the given items.
void replaceRange(Json::Value& array, Json::ArrayIndex from, Json::ArrayIndex to, const std::vector<Json::Value>& with);

std::vector<std::string> stringElements(const Json::Value& list);
std::string styled(const Json::Value& v);

bool contains(const std::string& text, const char* part);
std::string replaceAll(const std::string& text, char what, const std::string& with);
void replaceFirst(std::string& text, char what, const std::string& with);

} // namespace BuilderJson
