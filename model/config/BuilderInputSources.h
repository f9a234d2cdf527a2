#pragma once

#include <json/json.h>

#include <string>
#include <vector>

class BuilderItems;
class BuilderTemplates;

// The sources of the seven inputs, held by the InputRouter item of a
// BuilderConfig, and the names of the sources.
class BuilderInputSources
{
public:
    BuilderInputSources(const BuilderTemplates& templates, const BuilderItems& items)
        : m_templates(templates)
        , m_items(items)
    {
    }

    int inputSource(const Json::Value& config, int input) const;
    void setInputSource(Json::Value& config, int input, int source) const;
    std::string sourceName(int source) const;
    std::string inputSourceName(const Json::Value& config, int input) const;
    std::vector<int> inputRouterSwapOptions(const Json::Value& config, int input, bool excludeUsed) const;

private:
    const BuilderTemplates& m_templates;
    const BuilderItems& m_items;
};
