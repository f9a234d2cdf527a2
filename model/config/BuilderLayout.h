#pragma once

#include <json/json.h>

#include <string>

class BuilderCrossovers;
class BuilderItems;
class BuilderTemplates;

// The first half of a build: the fixed objects of the build mode and one
// object per BuilderConfig item, with the column layout that records which
// object starts on which row of each column.
class BuilderLayout
{
public:
    BuilderLayout(const BuilderTemplates& templates, const BuilderCrossovers& crossovers, const BuilderItems& items)
        : m_templates(templates)
        , m_crossovers(crossovers)
        , m_items(items)
        , m_columnLayout(Json::objectValue)
    {
    }

    bool addFixedObjects(Json::Value& output, bool viraRi) const;
    bool addFixedObject(Json::Value& output, const std::string& name) const;
    bool makeItemObject(Json::Value& object, std::string& name, const std::string& itemType, int row,
                        int channels) const;
    bool layoutColumns(Json::Value& output, const Json::Value& config, bool viraRi);

    const Json::Value& columnLayout() const { return m_columnLayout; }
    // The layout of one column; an empty list when the column has none.
    const Json::Value& layoutList(const std::string& columnName) const;

    static const char* const kMidColumns[3];

private:
    // Raise a failure naming an item type or crossover variant the templates lack.
    void requireTemplate(const std::string& itemType) const;
    void requireVariant(const std::string& crossoverType, const std::string& variant) const;
    bool makeMixer(Json::Value& object, std::string& name, const std::string& itemType, int row, int itemNumber) const;

    const BuilderTemplates& m_templates;
    const BuilderCrossovers& m_crossovers;
    const BuilderItems& m_items;
    Json::Value m_columnLayout;
};
