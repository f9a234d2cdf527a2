/*
 * Reads and changes which source feeds each of the seven inputs. The sources sit as an array in
 * element 1 of the router item at row 1 of its column, so each access first finds that item
 * through BuilderItems, which throws when there is none. Inputs count from 1 and sources from 0,
 * and source names come from the templates.
 */
#include "config/BuilderInputSources.h"

#include "config/BuilderFailure.h"
#include "config/BuilderItemTypes.h"
#include "config/BuilderItems.h"
#include "config/BuilderJson.h"
#include "config/BuilderTemplates.h"

using BuilderJson::element;
using BuilderJson::field;

int BuilderInputSources::inputSource(const Json::Value& config, int input) const
{
    if (input < 1 || input > 7)
        return -1;
    const Json::Value& router = m_items.itemAt(config, BuilderItems::kInputRouterColumn, 1);
    return element(element(router, 1), static_cast<Json::ArrayIndex>(input - 1)).asInt();
}

void BuilderInputSources::setInputSource(Json::Value& config, int input, int source) const
{
    if (input < 1 || input > 7 || source < 0 || source > 14)
        return;
    Json::Value& router = m_items.itemAt(config, BuilderItems::kInputRouterColumn, 1);
    // Writing past the end would make the JSON library grow the array, so a router without a slot
    // for this input is left alone.
    if (!element(router, 1).isArray() || element(router, 1).size() < static_cast<Json::ArrayIndex>(input))
        return;
    router[1][input - 1] = source;
}

std::string BuilderInputSources::sourceName(int source) const
{
    // Keys count from 1: source 0 is looked up as "Source1Name".
    const std::string key = "Source" + std::to_string(source + 1) + "Name";
    const Json::Value& name = field(field(m_templates.table(BuilderItemTypes::kInputRouter), "Attributes"), key);
    return name.isString() ? name.asString() : std::string();
}

std::string BuilderInputSources::inputSourceName(const Json::Value& config, int input) const
{
    if (input < 1 || input > 7)
        return std::string();
    // Only a thrown failure gives the "InputSlot3" style of name; a source without a name stays an
    // empty string.
    return BuilderFailure::orFallback("InputSlot" + std::to_string(input),
                                      [&] { return sourceName(inputSource(config, input)); });
}

std::vector<int> BuilderInputSources::inputRouterSwapOptions(const Json::Value& config, int input,
                                                             bool excludeUsed) const
{
    // Input 3 is offered its own source 2 and the shared range 7 to 14.
    std::vector<int> options = {input - 1, 7, 8, 9, 10, 11, 12, 13, 14};
    if (!excludeUsed)
        return options;
    for (int other = 1; other <= 7; ++other) {
        // The input's own current source must stay on offer.
        if (other == input)
            continue;
        const int used = inputSource(config, other);
        for (auto it = options.begin(); it != options.end(); ++it) {
            if (*it == used) {
                options.erase(it);
                // The erase invalidates the iterator, so the scan has to end here.
                break;
            }
        }
    }
    return options;
}
