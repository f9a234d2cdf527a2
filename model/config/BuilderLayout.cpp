/*
 * Turns the items of a BuilderConfig into named objects in the output and records where each one
 * starts. layoutColumns walks every column from top to bottom, makes an object from the template
 * of each item and stores it under the name its pattern gives. Alongside, it fills m_columnLayout,
 * which layoutList and columnLayout serve afterwards, so those hold nothing useful until
 * layoutColumns has run. Unknown types and variants throw a BuilderFailure, while malformed data
 * returns false and can leave output and layout partly filled.
 */
#include "config/BuilderLayout.h"

#include "config/BuilderCrossovers.h"
#include "config/BuilderFailure.h"
#include "config/BuilderItemTypes.h"
#include "config/BuilderItems.h"
#include "config/BuilderJson.h"
#include "config/BuilderTemplates.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

using BuilderJson::element;
using BuilderJson::field;
using BuilderJson::objectMember;

// These columns are left out of a viraRi build.
const char* const BuilderLayout::kMidColumns[3] = {"Column_Mid_Mixer", "Column_Mid_AutoEQ", "Column_Mid_Insert"};

namespace {

bool isMidColumn(const std::string& name)
{
    return std::find(std::begin(BuilderLayout::kMidColumns), std::end(BuilderLayout::kMidColumns), name)
           != std::end(BuilderLayout::kMidColumns);
}

// Shortest decimal text of a gain ("-120", "0", "-4.5"), whatever the locale.
std::string gainText(double gain)
{
    // The shortest form of a double takes far fewer than 64 characters. to_chars writes no
    // terminator, so the text ends at result.ptr.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, gain);
    return std::string(buffer, result.ptr);
}

// No column has more than six rows; a longer span is malformed.
const int kMaxSpan = 6;

} // namespace

bool BuilderLayout::addFixedObjects(Json::Value& output, bool viraRi) const
{
    for (const std::string& name : viraRi ? BuilderItemTypes::measuringObjects() : BuilderItemTypes::standardObjects())
        addFixedObject(output, name);
    for (const std::string& name : BuilderItemTypes::alwaysObjects())
        addFixedObject(output, name);
    return true;
}

bool BuilderLayout::addFixedObject(Json::Value& output, const std::string& name) const
{
    Json::Value object;
    const bool copied = m_templates.copyTemplate(object, name);
    object.removeMember(".builder");
    output[name] = std::move(object);
    return copied;
}

// The name comes from the template's pattern and the row. A channels value of 0 keeps the NumChans
// of the template, which is how mixers, the input router and outputs call it.
bool BuilderLayout::makeItemObject(Json::Value& object, std::string& name, const std::string& itemType, int row,
                                   int channels) const
{
    const bool copied = m_templates.copyTemplate(object, itemType);
    if (!BuilderTemplates::applyNamePattern(object, name, row))
        return false;
    if (channels > 0) {
        if (!field(object, "Attributes").isObject())
            return false;
        object["Attributes"]["NumChans"] = channels;
    }
    return copied;
}

bool BuilderLayout::makeMixer(Json::Value& object, std::string& name, const std::string& itemType, int row,
                              int itemNumber) const
{
    if (!makeItemObject(object, name, itemType, row, 0))
        return false;
    // A missing NumInputs reads as 0, and then no gains are written.
    int inputs = field(field(object, "Attributes"), "NumInputs").asInt();
    const bool mixer = BuilderJson::contains(itemType, "Mixer");
    if (!mixer)
        inputs = 0;
    // Inputs 1 to 14 in the usual case; sized to the mixer so a larger one stays in bounds.
    std::vector<double> gains(static_cast<size_t>(std::max(14, inputs)), -120.0);
    // Two inputs are opened at 0 and the rest stay at -120: the last input, and one that cycles
    // through the first three with the item number. For 5 inputs and item 4, index 4 and index (4
    // - 1) % 3 = 0 are set, so inputs 1 and 5 get "0" and inputs 2 to 4 get "-120".
    if (inputs > 0)
        gains[static_cast<size_t>(inputs - 1)] = 0.0;
    if (mixer)
        gains[static_cast<size_t>((itemNumber - 1) % 3)] = 0.0;
    for (int i = 1; i <= inputs; ++i) {
        Json::Value& values = objectMember(object, "SVValues");
        values["Output_1_Input_" + std::to_string(i) + "_Gain"] = gainText(gains[static_cast<size_t>(i - 1)]);
    }
    return true;
}

bool BuilderLayout::layoutColumns(Json::Value& output, const Json::Value& config, bool viraRi)
{
    // Cleared first, so nothing from an earlier build survives, even when this one fails.
    m_columnLayout = Json::Value(Json::objectValue);
    const Json::Value& columns = field(config, "Columns");
    if (!columns.isArray())
        return false;
    for (const Json::Value& items : columns) {
        if (!items.isArray() || items.empty() || !items[0].isString())
            return false;
        const std::string columnName = items[0].asString();
        // A skipped column gets no layout entry, so layoutList answers with its empty list for it.
        if (viraRi && isMidColumn(columnName))
            continue;
        Json::Value& layout = m_columnLayout[columnName];
        layout = Json::Value(Json::arrayValue);
        // row and itemNumber drift apart once an item covers several rows: after a first item with
        // span 2, the second has itemNumber 2 but row 3. Empty items count in both.
        int row = 1;
        int itemNumber = 1;
        for (Json::ArrayIndex k = 1; k < items.size(); ++k, ++itemNumber) {
            const Json::Value& item = items[k];
            if (item.isNull()) {
                // The marker keeps list positions in step with rows, since an empty item takes up
                // one row.
                layout.append("EMPTY");
                ++row;
                continue;
            }
            if (!item.isArray() || item.empty() || !item[0].isString())
                return false;
            const std::string type = item[0].asString();
            Json::Value object;
            std::string name;
            // Items that make no named object with a class would leave the
            // configuration with nameless or classless objects: an item type
            // or crossover variant the templates lack fails the build naming
            // it, a malformed item or template stops the layout there.
            if (columnName == "Column_InputRouter") {
                if (!makeItemObject(object, name, BuilderItemTypes::kInputRouter, row, 0))
                    return false;
                // The sources are element 1 of the item on row 1, a list counted from 0, so
                // Slot1Source takes entry 0 and Slot7Source entry 6. The router adds no name to
                // the column layout.
                const Json::Value& sources = element(m_items.itemAt(config, BuilderItems::kInputRouterColumn, 1), 1);
                Json::Value& attributes = objectMember(object, "Attributes");
                for (int slot = 1; slot <= 7; ++slot)
                    attributes["Slot" + std::to_string(slot) + "Source"] =
                        element(sources, static_cast<Json::ArrayIndex>(slot - 1));
                output[name] = std::move(object);
                row += 6;
            } else if (columnName == "Column_Output") {
                if (!makeItemObject(object, name, BuilderItemTypes::kOutput, row, 0))
                    return false;
                // BuilderNames::objectName puts this text in place of '#' in display names.
                object[".info"] = std::to_string(row);
                objectMember(object, "Attributes")["OutputName"] =
                    element(m_items.itemAt(config, BuilderItems::kOutputColumn, row), 1);
                output[name] = std::move(object);
                layout.append(name);
                ++row;
            } else if (columnName == "Column_In_Mixer" || columnName == "Column_Mid_Mixer") {
                // Checked before the object is made, so that an unknown type is reported by name
                // and not as a plain false.
                requireTemplate(type);
                if (!makeMixer(object, name, type, row, itemNumber))
                    return false;
                output[name] = std::move(object);
                layout.append(name);
                ++row;
            } else {
                int span = 1;
                // For these two types element 1 holds the variant text and not a row count, so
                // span is passed to the crossover maker instead of being read from the item.
                if (type == BuilderItemTypes::kOutCrossoverZq8 || type == BuilderItemTypes::kOutCrossoverIIR) {
                    if (!element(item, 1).isString())
                        return false;
                    std::string variant = item[1].asString();
                    bool made = false;
                    requireVariant(type, variant);
                    if (type == BuilderItemTypes::kOutCrossoverZq8) {
                        made = m_crossovers.makeZq8Crossover(object, name, row, variant, span);
                    } else {
                        if (viraRi) {
                            // The viraRi build uses another variant in place of the configured
                            // one. It needs a check of its own, because the first check covered
                            // only the configured variant.
                            variant = BuilderCrossovers::autoEqCrossoverType(variant);
                            requireVariant(type, variant);
                        }
                        made = m_crossovers.makeIirCrossover(object, name, row, variant, span);
                    }
                    if (!made)
                        return false;
                } else {
                    // A FIR item with text in element 1 fails either way: an unknown variant
                    // throws here with its name, and a known one is turned down by the numeric
                    // check below.
                    if (type == BuilderItemTypes::kOutCrossoverFIR && element(item, 1).isString())
                        requireVariant(type, item[1].asString());
                    requireTemplate(type);
                    if (!element(item, 1).isNumeric())
                        return false;
                    span = item[1].asInt();
                    // A negative span would move row backwards, and a huge one would flood the
                    // layout with LINKED entries.
                    if (span < 0 || span > kMaxSpan)
                        return false;
                    if (!makeItemObject(object, name, type, row, span))
                        return false;
                    // Grows by 2 with each item of the column and not with each row: items 1, 2
                    // and 3 get 0, 2 and 4.
                    if (type == "In_Hwl")
                        objectMember(object, "Attributes")["ProcessDelay"] = 2 * itemNumber - 2;
                }
                output[name] = std::move(object);
                layout.append(name);
                // An item with span 3 on row 2 adds its name and two LINKED entries, and the next
                // item starts on row 5.
                for (int linked = 1; linked < span; ++linked)
                    layout.append("LINKED");
                row += span;
            }
        }
    }
    return true;
}

void BuilderLayout::requireTemplate(const std::string& itemType) const
{
    if (!m_templates.table(itemType).isObject())
        throw BuilderFailure("Unknown item type: " + itemType);
}

void BuilderLayout::requireVariant(const std::string& crossoverType, const std::string& variant) const
{
    if (!field(m_crossovers.crossoverTypeTable(crossoverType), variant).isArray())
        throw BuilderFailure("Unknown crossover variant: " + crossoverType + " " + variant);
}

const Json::Value& BuilderLayout::layoutList(const std::string& columnName) const
{
    // Static, because the function returns a reference that must stay valid after the call.
    static const Json::Value empty(Json::arrayValue);
    const Json::Value& list = field(m_columnLayout, columnName);
    return list.isArray() ? list : empty;
}
