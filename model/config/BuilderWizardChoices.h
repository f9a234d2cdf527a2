#pragma once

#include <json/json.h>

#include <array>

class BuilderCrossovers;
class BuilderItems;
class BuilderNames;
class BuilderPlacement;
class BuilderTemplates;

// A complete BuilderConfig from the setup wizard's choices: the PA system's
// crossover and channel sources and up to six monitors.
class BuilderWizardChoices
{
public:
    BuilderWizardChoices(const BuilderTemplates& templates, const BuilderCrossovers& crossovers,
                         const BuilderItems& items, const BuilderNames& names, const BuilderPlacement& placement)
        : m_templates(templates)
        , m_crossovers(crossovers)
        , m_items(items)
        , m_names(names)
        , m_placement(placement)
    {
    }

    // The wizard's choice record: the crossover code, the sources of the
    // three PA channels and, for monitors 1 to 6, four numbers each (in use,
    // source, speaker mode 0 to 2, input processing).
    static void makeWizardChoices(Json::Value& record, int code, const std::array<int, 3>& sources,
                                  const std::array<int, 24>& monitors);
    // Gives the option-card sources of the record free input slots and routes
    // them there; map[source + 1] becomes the slot that carries the source.
    void assignInputSlots(Json::Value& config, const Json::Value& record, Json::Value& map) const;
    void build(Json::Value& config, const Json::Value& record) const;

private:
    const BuilderTemplates& m_templates;
    const BuilderCrossovers& m_crossovers;
    const BuilderItems& m_items;
    const BuilderNames& m_names;
    const BuilderPlacement& m_placement;
};
