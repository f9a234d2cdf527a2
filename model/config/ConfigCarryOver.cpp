/*
 * Works out what is carried from an old configuration to a new one: the objects linked within
 * multi-row items, default texts for changed crossovers, and the on/off texts of the feedback
 * suppression. For the last, makeListOfHwlOnOff() must run first, since hwlOnOffStates() takes the
 * list it fills and writes the texts back into the snapshot. A configuration of unexpected shape
 * shows up as an exception from the helpers or the JSON library. The listing methods catch it and
 * give a null or reduced result instead of failing.
 */
#include "config/ConfigCarryOver.h"

#include "common/JsonRead.h"
#include "config/BuilderFailure.h"
#include "config/MoravexConfigBuilder.h"

#include <algorithm>
#include <iostream>

namespace {

const int HwlColumn = 2;
const int CrossoverColumn = 8;
const int FirstLinkColumn = 2;
const int LastLinkColumn = 13;
const int MixerColumn = 5;
const int CrossoverRows = 6;
const char* const HwlNames[] = {"Hwl1", "Hwl2", "Hwl3"};

// asInt() can itself throw for a number outside the int range; the callers in this file catch both
// kinds as std::exception.
int integerOf(const Json::Value& value)
{
    if (!value.isNumeric())
        throw BuilderFailure("not a number");
    return value.asInt();
}

// The spans of the first items (at most three) of the feedback-suppression
// column; throws when the column is not as the builder writes it.
std::vector<int> hwlSpans(const Json::Value& config)
{
    const Json::Value& columns = config["Columns"];
    if (!columns.isArray() || columns.size() <= static_cast<Json::ArrayIndex>(HwlColumn)
        || !columns[HwlColumn].isArray())
        throw BuilderFailure("no feedback-suppression column");
    const Json::Value& column = columns[HwlColumn];
    // Element 0 of a column is not an item. The size is unsigned, so an empty column needs its own
    // case or the subtraction would wrap round.
    const Json::ArrayIndex items = column.size() > 0 ? column.size() - 1 : 0;
    std::vector<int> spans;
    for (Json::ArrayIndex i = 1; i <= std::min<Json::ArrayIndex>(3, items); ++i) {
        const Json::Value& item = column[i];
        if (!item.isArray() || item.size() < 2)
            throw BuilderFailure("bad feedback-suppression item");
        spans.push_back(integerOf(item[1]));
    }
    return spans;
}

// Indexing a non-const value creates missing members, so this is for writing; storedHwlText()
// reads without adding anything to the snapshot.
Json::Value& hwlText(Json::Value& snapshot, const char* object)
{
    return snapshot["Preset"][object]["Hwl"];
}

const Json::Value& storedHwlText(const Json::Value& snapshot, const char* object)
{
    return JsonRead::field(JsonRead::field(JsonRead::field(snapshot, "Preset"), object), "Hwl");
}

} // namespace

ConfigCarryOver::ConfigCarryOver(const MoravexConfigBuilder& builder)
    : m_builder(builder)
{
}

// With the pattern "Hwl#" row 2 gives "Hwl2". The row becomes a single character, so it must be 0
// to 9.
std::string ConfigCarryOver::nameFromPattern(const std::string& pattern, int row)
{
    std::string name = pattern;
    std::replace(name.begin(), name.end(), '#', static_cast<char>('0' + row));
    return name;
}

std::string ConfigCarryOver::objectName(const std::string& itemType, int row) const
{
    const Json::Value& templates = m_builder.templates();
    // Each level is tested before it is indexed, because the JSON library fails when a name is
    // looked up in a value that is neither object nor null.
    if (!templates.isObject() || !templates[itemType].isObject() || !templates[itemType][".builder"].isObject())
        throw BuilderFailure("no template for " + itemType);
    const Json::Value& pattern = templates[itemType][".builder"]["NamePattern"];
    if (!pattern.isString())
        throw BuilderFailure("no name pattern for " + itemType);
    return nameFromPattern(pattern.asString(), row);
}

// Maps the first object of each item spanning several rows to the objects of its other rows: with
// the pattern "Hwl#", an item at row 2 with span 3 gives "Hwl2": ["Hwl3", "Hwl4"]. The result is
// null when no item spans more than one row, and also when any column is malformed, so a partial
// list is never returned.
Json::Value ConfigCarryOver::listLinkedObjects(const Json::Value& oldConfig) const
{
    Json::Value list;
    try {
        for (int c = FirstLinkColumn; c <= LastLinkColumn; ++c) {
            if (c == MixerColumn || c == CrossoverColumn)
                continue;
            const Json::Value& column = m_builder.column(oldConfig, c);
            if (!column.isArray())
                return Json::Value();
            // Rows are counted apart from the element index, since an item takes one element
            // however many rows it spans: after an item of span 2 and a free row, the third
            // element is at row 4.
            int row = 1;
            for (Json::ArrayIndex i = 1; i < column.size(); ++i) {
                const Json::Value& item = column[i];
                // A row left free by a neighbour's item.
                if (item.isNull()) {
                    ++row;
                    continue;
                }
                if (!item.isArray() || !item[0].isString())
                    return Json::Value();
                const int span = integerOf(item[1]);
                if (span > 1) {
                    const std::string type = item[0].asString();
                    Json::Value& rows = list[objectName(type, row)];
                    rows = Json::Value(Json::arrayValue);
                    for (int k = 1; k < span; ++k)
                        rows.append(objectName(type, row + k));
                }
                row += span;
            }
        }
    } catch (const std::exception&) {
        // The configuration is not as the builder writes it (its own failure
        // or the JSON library's).
        return Json::Value();
    }
    return list;
}

// The hundreds digit counts the ways and a tens digit other than 0 means a sub; the units are
// ignored. So 210 gives "2-Way + Sub" and 300 gives "3-Way". An empty answer means there are no
// defaults for the code.
std::string ConfigCarryOver::crossoverDefaultsKind(int code)
{
    const int ways = (code / 100) % 10;
    const int sub = (code / 10) % 10;
    static const char* const withSub[] = {"Main + Sub", "2-Way + Sub", "3-Way + Sub"};
    static const char* const withoutSub[] = {"Full-Range", "2-Way", "3-Way", "4-Way", "5-Way", "6-Way"};
    if (sub != 0)
        return ways >= 1 && ways <= 3 ? withSub[ways - 1] : "";
    return ways >= 1 && ways <= 6 ? withoutSub[ways - 1] : "";
}

Json::Value ConfigCarryOver::crossoverDefaults(const Json::Value& oldConfig, const Json::Value& newConfig) const
{
    Json::Value defaults(Json::objectValue);
    const Json::Value& kinds = m_builder.templates()[".crossoverIIRDefaults"];
    // Each row has its own try block, so one malformed row does not cost the others their
    // defaults.
    for (int row = 1; row <= CrossoverRows; ++row) {
        try {
            const Json::Value& item = m_builder.itemAt(newConfig, CrossoverColumn, row);
            if (!item.isArray() || !item[0].isString() || item[0].asString() != BuilderItemTypes::kOutCrossoverIIR)
                continue;
            bool changed = true;
            try {
                const Json::Value& old = m_builder.itemAt(oldConfig, CrossoverColumn, row);
                // Unchanged means the same item type and the same variant at the same row; such a
                // crossover gets no defaults and keeps its restored settings.
                changed = !old.isArray() || old[0] != item[0] || old[1] != item[1];
            } catch (const std::exception&) {
                // No such item in the old configuration, or none as the builder writes it.
                changed = true;
            }
            if (!changed || !item[1].isString())
                continue;
            const std::string name = objectName(item[0].asString(), row);
            const std::string kind =
                crossoverDefaultsKind(m_builder.crossoverVariantCode(item[0].asString(), item[1].asString()));
            if (kind.empty() || !kinds.isObject() || !kinds[kind].isObject())
                continue;
            // Collected apart and stored only when every band has its four entries, so a crossover
            // never gets defaults for just some of its bands.
            Json::Value texts(Json::objectValue);
            bool complete = true;
            for (const std::string& band : kinds[kind].getMemberNames()) {
                const Json::Value& filters = kinds[kind][band];
                complete = filters.isArray() && filters.size() >= 4;
                if (!complete)
                    break;
                texts[band + "_HPFrequency"] = filters[0];
                texts[band + "_HPType"] = filters[1];
                // Gain, polarity and phase do not come from the table; they get the same fixed
                // texts for every band.
                texts[band + "_Gain"] = "0.0dB";
                texts[band + "_LPFrequency"] = filters[2];
                texts[band + "_LPType"] = filters[3];
                texts[band + "_Polarity"] = "Normal";
                texts[band + "_Phase"] = "0 deg";
            }
            if (complete)
                defaults[name] = texts;
        } catch (const std::exception&) {
            // This row, not as the builder writes it, is left as the snapshot restored it.
        }
    }
    return defaults;
}

void ConfigCarryOver::makeListOfHwlOnOff(const Json::Value& oldConfig, Json::Value& snapshot, Json::Value& list)
{
    // A height of -1 marks an object as not recorded. All three are marked before the early
    // return, so hwlOnOffStates() can rely on the entries being there.
    list = Json::Value(Json::objectValue);
    for (const char* name : HwlNames)
        list[name]["height"] = -1;
    if (oldConfig.isNull())
        return;
    try {
        const std::vector<int> spans = hwlSpans(oldConfig);
        int heights[3] = {0, 0, 0};
        // hwlSpans() gives at most three spans, so they fit; heights without an item stay 0.
        std::copy(spans.begin(), spans.end(), heights);
        const auto record = [&](int index) {
            const char* name = HwlNames[index];
            list[name]["height"] = heights[index];
            // The stored text must be read before the next line overwrites it with "Off".
            list[name]["OnOff"] = storedHwlText(snapshot, name);
            hwlText(snapshot, name) = "Off";
        };
        record(0);
        // An object is named after the first row of its item, so the spans decide which ones are
        // recorded: {1, 2} records Hwl1 and Hwl2, {2, 1} records Hwl1 and Hwl3, and {3} only Hwl1.
        if (heights[0] == 1) {
            record(1);
            if (heights[1] == 1)
                record(2);
        } else if (heights[0] <= 2) {
            record(2);
        }
    } catch (const std::exception&) {
        // The old configuration's feedback-suppression column is not as the builder writes it.
        for (const char* name : HwlNames)
            list[name]["height"] = -1;
        std::cout << "Failed in _makeListOfHwlOnOff()" << std::endl;
    }
}

Json::Value ConfigCarryOver::hwlOnOffStates(const Json::Value& newConfig, Json::Value& snapshot,
                                            const Json::Value& list)
{
    // Hwl1 is the first to be recorded, so a height of -1 there means that nothing was, and the
    // answer is null.
    if (newConfig.isNull() || !list.isObject() || !list["Hwl1"].isObject() || list["Hwl1"]["height"] == -1)
        return Json::Value();
    Json::Value states(Json::objectValue);
    try {
        const auto had = [&list](const char* name) { return list[name].isObject() && list[name]["height"] != -1; };
        const auto onOff = [&list](const char* name) { return list[name]["OnOff"]; };
        int row = 1;
        for (const int span : hwlSpans(newConfig)) {
            if (row > 3)
                break;
            Json::Value text;
            // Each new item takes the text of the old object at its row or, if none was recorded
            // there, of the nearest one above. From old spans {2, 1} to new {1, 1, 1}, rows 1 and
            // 2 take Hwl1's text and row 3 takes Hwl3's.
            if (row == 1)
                text = onOff("Hwl1");
            else if (row == 2)
                text = had("Hwl2") ? onOff("Hwl2") : onOff("Hwl1");
            else
                text = had("Hwl3") ? onOff("Hwl3") : had("Hwl2") ? onOff("Hwl2") : onOff("Hwl1");
            const char* name = HwlNames[row - 1];
            hwlText(snapshot, name) = text;
            states[name] = text;
            // A span of 0 or less still moves on by one row, which keeps the index into HwlNames
            // from going below 0.
            row += std::max(span, 1);
        }
    } catch (const std::exception&) {
        // The new configuration's feedback-suppression column is not as the builder writes it.
        std::cout << "Failed in _processListOfHwlOnOff()" << std::endl;
        return Json::Value();
    }
    return states;
}
