#pragma once

#include "config/BuilderItemTypes.h"

#include <json/json.h>

#include <string>

// The builder templates document: object templates by item type, the
// column slots, the names table and the copy-paste groups.
class BuilderTemplates
{
public:
    static std::string path(const std::string& dataFolder);
    bool load(const std::string& filePath, std::string* error);
    void set(const Json::Value& templates) { m_document = templates; }
    const Json::Value& document() const { return m_document; }

    // A member of the document; null when it is not there.
    const Json::Value& table(const std::string& key) const;

    bool copyTemplate(Json::Value& target, const std::string& itemType) const;
    Json::Value defaultConfig() const;
    static bool setNumChans(Json::Value& object, int n);
    // Names an object made from a template after its pattern and the row;
    // false when the pattern does not read.
    static bool applyNamePattern(Json::Value& object, std::string& name, int row);
    // The item types ".slots" allows in a column, in their order.
    const Json::Value& allowedTypes(const std::string& columnName) const;

    // The ".names" entry of an object's display type, with the name variant's
    // override where it has one.
    void setNameVariant(const std::string& key) { m_nameVariant = key; }
    Json::Value nameEntry(const std::string& form, const Json::Value& object) const;

    static bool listContains(const Json::Value& list, const std::string& text);
    bool copyPasteCompatible(const std::string& typeA, const std::string& typeB) const;
    Json::Value copyPasteTypeGroup(const std::string& itemType) const;

private:
    Json::Value m_document;
    std::string m_nameVariant = BuilderItemTypes::kNameVariant;
};
