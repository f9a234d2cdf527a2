#pragma once

#include <json/json.h>

#include <random>
#include <string>
#include <vector>

class BuilderCrossovers;
class BuilderItems;
class BuilderNames;
class BuilderTemplates;

// Placing, replacing and clearing items of a BuilderConfig, with the
// re-layout a crossover of another size drags along (the middle rows that
// feed it, the ViraRI link, the output names).
class BuilderPlacement
{
public:
    BuilderPlacement(const BuilderTemplates& templates, const BuilderCrossovers& crossovers, const BuilderItems& items,
                     const BuilderNames& names)
        : m_templates(templates)
        , m_crossovers(crossovers)
        , m_items(items)
        , m_names(names)
    {
    }

    bool setItem(Json::Value& config, const std::string& type, const std::string& variant, int column, int row) const;
    // Puts a crossover of the given type and variant at a row of the
    // crossover column; false when it does not fit or when the number of
    // outputs changed (the BuilderConfig is changed then too).
    bool changeCrossover(Json::Value& config, const std::string& type, const std::string& variant, int row) const;
    bool availableItemTypes(const Json::Value& config, int column, int row, std::vector<std::string>& out) const;
    // Applies the given number of random edits that the editors would allow,
    // drawing from the given generator so that a seed repeats the walk.
    void applyRandomEdits(Json::Value& config, int edits, std::mt19937& random) const;

private:
    void clearItem(Json::Value& config, int column, int row) const;
    void fillMiddleRow(Json::Value& config, int row) const;
    bool applyRandomEdit(Json::Value& config, std::mt19937& random) const;

    const BuilderTemplates& m_templates;
    const BuilderCrossovers& m_crossovers;
    const BuilderItems& m_items;
    const BuilderNames& m_names;
};
