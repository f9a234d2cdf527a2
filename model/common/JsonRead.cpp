/*
 * Read-only JSON lookups that return references, either into the caller's value or to one shared
 * null.
 */
#include "common/JsonRead.h"

namespace JsonRead {

namespace {

const Json::Value& nullValue()
{
    // Never destroyed, so references to it stay valid even during exit.
    static const Json::Value* const null = new Json::Value();
    return *null;
}

} // namespace

const Json::Value& field(const Json::Value& v, const std::string& key)
{
    if (!v.isObject())
        return nullValue();
    const Json::Value* found = v.find(key.data(), key.data() + key.size());
    return found ? *found : nullValue();
}

const Json::Value& element(const Json::Value& v, Json::ArrayIndex i)
{
    if (!v.isArray() || i >= v.size())
        return nullValue();
    return v[i];
}

} // namespace JsonRead
