/*
 * Looks up crossover variants in a shared set of templates and fills in the JSON objects for them.
 * A variant is reached by type and name or through an integer code, and Digits holds the parts of
 * that code so that channel counts can be computed. BuilderItems uses the output count as the
 * number of rows an item covers, so a changed count moves the items below it.
 */
#pragma once

#include <json/json.h>

#include <string>
#include <vector>

class BuilderTemplates;

// Crossover items: the type tables, the five-digit crossover code, the
// channel counts of a variant and the crossover objects a build makes.
class BuilderCrossovers
{
public:
    explicit BuilderCrossovers(const BuilderTemplates& templates)
        : m_templates(templates)
    {
    }

    const Json::Value& crossoverTypeTable(const std::string& type) const;
    const Json::Value& crossoverTypeEntry(const std::string& type, const std::string& variant) const;
    int crossoverVariantCode(const std::string& type, const std::string& variant) const;
    static int crossoverCode(int mainFormat, int mainOutputs, int speakerMode, bool subInUse, bool auxFed,
                             int subOutputs);
    std::string crossoverVariantForCode(const std::string& type, int code) const;
    bool availableCrossoverTypes(const std::string& type, int row, std::vector<std::string>& out) const;
    static void crossoverTypeObject(const std::string& type, const std::string& variant, Json::Value& out);
    int crossoverOrder(const std::string& type, const std::string& variant) const;

    bool makeZq8Crossover(Json::Value& object, std::string& name, int row, const std::string& typeName,
                          int& outputs) const;
    bool makeIirCrossover(Json::Value& object, std::string& name, int row, const std::string& typeName,
                          int& outputs) const;
    void crossoverChannels(const std::string& itemType, const std::string& typeName, int& inputs, int& outputs) const;
    // BuilderItems presets both counts to 0 and takes outputs as the item's span.
    void itemCrossoverChannels(const Json::Value& item, int& inputs, int& outputs) const;
    static std::string autoEqCrossoverType(const std::string& iirTypeName);

    // The digits of a crossover code and the counts derived from them.
    struct Digits
    {
        int format = 0;
        int mains = 0;
        int ways = 0;
        int subFormat = 0;
        int subs = 0;

        static Digits of(int code);
        // A subFormat of 4 brings one more input: format 2 gives 3 with it and 2 without.
        int inputs() const { return format + (subFormat == 4 ? 1 : 0); }
        // With mains 2, ways 3 and subs 1 this gives 2 * 3 + 1 = 7.
        int outputs() const { return mains * ways + subs; }
    };

private:
    // A reference, not a copy: the templates must outlive this object.
    const BuilderTemplates& m_templates;
};
