/*
 * Small helpers that edit JSON values in place or pull text out of them, used by the layout,
 * naming and placement code. They hold no state.
 */
#include "config/BuilderJson.h"

#include <utility>

namespace BuilderJson {

Json::Value& objectMember(Json::Value& object, const char* key)
{
    Json::Value& member = object[key];
    if (!member.isObject())
        member = Json::Value(Json::objectValue);
    return member;
}

// Builds a new array and swaps it in. With [a, b, c, d], from 1, to 3 and one item x the result is
// [a, x, d]. Old elements are moved out, so from must not exceed to, or an element would be taken
// twice.
void replaceRange(Json::Value& array, Json::ArrayIndex from, Json::ArrayIndex to, const std::vector<Json::Value>& with)
{
    Json::Value result(Json::arrayValue);
    for (Json::ArrayIndex i = 0; i < from && i < array.size(); ++i)
        result.append(std::move(array[i]));
    for (const Json::Value& item : with)
        result.append(item);
    for (Json::ArrayIndex i = to; i < array.size(); ++i)
        result.append(std::move(array[i]));
    array.swap(result);
}

std::vector<std::string> stringElements(const Json::Value& list)
{
    std::vector<std::string> out;
    if (!list.isArray())
        return out;
    // Entries that are not text are dropped, so later ones move up.
    for (const Json::Value& item : list) {
        if (item.isString())
            out.push_back(item.asString());
    }
    return out;
}

std::string styled(const Json::Value& v)
{
    Json::StyledWriter writer;
    return writer.write(v);
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

std::string replaceAll(const std::string& text, char what, const std::string& with)
{
    std::string out;
    for (char c : text) {
        if (c == what)
            out += with;
        else
            out += c;
    }
    return out;
}

// Repeated calls fill successive placeholders from left to right.
void replaceFirst(std::string& text, char what, const std::string& with)
{
    const size_t at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, 1, with);
}

} // namespace BuilderJson
