/*
 * Keeps one parsed JSON document in m_document and answers lookups in it by key. load() or set()
 * has to fill it first, and either one replaces the whole document. table() and allowedTypes()
 * return references, while copyTemplate, defaultConfig, nameEntry and copyPasteTypeGroup hand out
 * copies that a caller can edit without changing the document.
 */
#include "config/BuilderTemplates.h"

#include "config/BuilderJson.h"

#include <fstream>

using BuilderJson::field;

std::string BuilderTemplates::path(const std::string& dataFolder)
{
    return dataFolder + "/xml/Objects/Moravex/MoravexConfigBuilderTemplates.json";
}

// Parses into a local value first, so a file that cannot be opened or parsed leaves the document
// held so far untouched. error may be null, and it is not written on success.
bool BuilderTemplates::load(const std::string& filePath, std::string* error)
{
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        if (error)
            *error = "cannot open " + filePath;
        return false;
    }
    Json::CharReaderBuilder reader;
    Json::Value parsed;
    std::string errs;
    if (!Json::parseFromStream(reader, in, &parsed, &errs)) {
        if (error)
            *error = errs;
        return false;
    }
    set(parsed);
    return true;
}

const Json::Value& BuilderTemplates::table(const std::string& key) const
{
    return field(m_document, key);
}

// target is reset before the lookup, so on false the caller holds an empty object and not its
// earlier content.
bool BuilderTemplates::copyTemplate(Json::Value& target, const std::string& itemType) const
{
    target = Json::Value(Json::objectValue);
    const Json::Value& tpl = table(itemType);
    if (!tpl.isObject())
        return false;
    target = tpl;
    return true;
}

Json::Value BuilderTemplates::defaultConfig() const
{
    const Json::Value& def = table(".default");
    return def.isObject() ? def : Json::Value();
}

bool BuilderTemplates::setNumChans(Json::Value& object, int n)
{
    // Checked first because operator[] on a non-const Json::Value would create the missing
    // members.
    if (!field(field(object, "Attributes"), "NumChans").isNumeric())
        return false;
    object["Attributes"]["NumChans"] = n;
    return true;
}

bool BuilderTemplates::applyNamePattern(Json::Value& object, std::string& name, int row)
{
    // No ".builder" member means there is nothing to name: that counts as success and leaves name
    // as it was.
    if (!object.isObject() || !object.isMember(".builder"))
        return true;
    const Json::Value& pattern = field(field(object, ".builder"), "NamePattern");
    if (!pattern.isString())
        return false;
    // pattern refers into ".builder", so the name has to be made before that member is removed. A
    // pattern "Gain#" at row 3 gives "Gain3".
    name = BuilderJson::replaceAll(pattern.asString(), '#', std::to_string(row));
    object.removeMember(".builder");
    return true;
}

const Json::Value& BuilderTemplates::allowedTypes(const std::string& columnName) const
{
    return field(table(".slots"), columnName);
}

Json::Value BuilderTemplates::nameEntry(const std::string& form, const Json::Value& object) const
{
    const Json::Value& type = field(object, ".type");
    if (!type.isString())
        return Json::Value();
    const Json::Value& entry = field(table(".names"), type.asString());
    if (!entry.isObject())
        return Json::Value();
    Json::Value result = field(entry, form);
    // The variant overrides form by form: a form it lacks keeps the base entry's value.
    const Json::Value& override = field(entry, m_nameVariant);
    if (override.isObject() && !field(override, form).isNull())
        result = field(override, form);
    return result;
}

bool BuilderTemplates::listContains(const Json::Value& list, const std::string& text)
{
    if (!list.isArray())
        return false;
    for (const Json::Value& item : list) {
        if (item.isString() && item.asString() == text)
            return true;
    }
    return false;
}

// Equal types match without any group. Otherwise a single group must list both; sharing a third
// type across two groups is not enough.
bool BuilderTemplates::copyPasteCompatible(const std::string& typeA, const std::string& typeB) const
{
    if (typeA == typeB)
        return true;
    const Json::Value& groups = table(".copyPasteCompatibility");
    if (!groups.isArray())
        return false;
    for (const Json::Value& group : groups) {
        if (listContains(group, typeA) && listContains(group, typeB))
            return true;
    }
    return false;
}

Json::Value BuilderTemplates::copyPasteTypeGroup(const std::string& itemType) const
{
    const Json::Value& groups = table(".copyPasteTypeCompatibility");
    if (!groups.isArray())
        return Json::Value();
    // The first group that lists the type wins, so the order of the groups matters for a type
    // listed twice.
    for (const Json::Value& group : groups) {
        if (listContains(group, itemType))
            return group;
    }
    return Json::Value();
}
