/*
 * Finds the items of a configuration by column and row, and links or splits them. Entries carry no
 * row number: a row follows from adding up the spans of the entries before it, starting at index
 * 1, so a wrong span shifts everything below. Lookups throw BuilderFailure when no item starts at
 * the row, and the link and split operations turn that into false. These check the range on the
 * stored column first and then swap the affected entries in one replacement. All state is in the
 * configuration passed in.
 */
#include "config/BuilderItems.h"

#include "config/BuilderCrossovers.h"
#include "config/BuilderFailure.h"
#include "config/BuilderItemTypes.h"
#include "config/BuilderJson.h"

#include <cstdint>
#include <vector>

using BuilderJson::element;
using BuilderJson::field;

namespace {

// Columns whose items the general link check refuses; isLinked reports a span of 0 for them.
bool isFixedColumn(int columnIndex)
{
    return columnIndex == BuilderItems::kInputRouterColumn || columnIndex == BuilderItems::kInMixerColumn
           || columnIndex == BuilderItems::kMidMixerColumn || columnIndex == BuilderItems::kAutoEqColumn
           || columnIndex == BuilderItems::kCrossoverColumn || columnIndex == BuilderItems::kOutputColumn;
}

bool isCrossoverType(const std::string& type)
{
    return type == BuilderItemTypes::kOutCrossoverZq8 || type == BuilderItemTypes::kOutCrossoverIIR
           || type == BuilderItemTypes::kOutCrossoverFIR;
}

} // namespace

// Returns the number of rows an item covers, or -1 for an entry that is neither null nor a filled
// array. The row walks depend on it, so it must agree with what linking and splitting write into
// element 1.
int BuilderItems::itemSpan(const Json::Value& item) const
{
    // An empty place still takes up its row, otherwise the items below would move up.
    if (item.isNull())
        return 1;
    if (!item.isArray() || item.empty())
        return -1;
    const std::string type = item[0].isString() ? item[0].asString() : std::string();
    if (BuilderJson::contains(type, "Mid_Mixer") || BuilderJson::contains(type, "Mid_Router")
        || BuilderJson::contains(type, "In_Mixer") || BuilderJson::contains(type, "In_Router")
        || type == BuilderItemTypes::kOutput)
        return 1;
    if (isCrossoverType(type)) {
        // Element 1 is no row count here, so the rows come from the output channels.
        int inputs = 0;
        int outputs = 0;
        m_crossovers.itemCrossoverChannels(item, inputs, outputs);
        return outputs;
    }
    return element(item, 1).asInt();
}

Json::Value& BuilderItems::column(Json::Value& config, int columnIndex) const
{
    const Json::Value& columns = field(config, "Columns");
    // Checked before the access below because a non-const operator[] of the JSON library would
    // create the missing column instead of failing.
    if (!columns.isArray() || columnIndex < 0 || static_cast<Json::ArrayIndex>(columnIndex) >= columns.size())
        throw BuilderFailure();
    return config["Columns"][columnIndex];
}

const Json::Value& BuilderItems::column(const Json::Value& config, int columnIndex) const
{
    const Json::Value& columns = field(config, "Columns");
    if (!columns.isArray() || columnIndex < 0 || static_cast<Json::ArrayIndex>(columnIndex) >= columns.size())
        throw BuilderFailure();
    return columns[columnIndex];
}

// Walks down the column until the summed spans reach the row. With spans 2 and 1, row 1 gives
// index 1 and row 3 gives index 2, while row 2 lies inside the first item and throws.
int BuilderItems::findItemIndex(const Json::Value& config, int columnIndex, int row) const
{
    const Json::Value& columns = field(config, "Columns");
    if (!columns.isArray())
        throw BuilderFailure("columns is not an array");
    if (columnIndex < 0 || static_cast<Json::ArrayIndex>(columnIndex) >= columns.size())
        throw BuilderFailure("no item found at path");
    const Json::Value& items = columns[columnIndex];
    Json::ArrayIndex index = 1;
    int64_t startRow = 1; // wide: a hostile span must not overflow the walk
    while (startRow < row) {
        const int span = itemSpan(element(items, index));
        if (span < 0)
            throw BuilderFailure("bad item at path");
        startRow += span;
        ++index;
    }
    // startRow can jump past the row when an item covers it; only an exact hit is the start of an
    // item.
    if (items.isArray() && index < items.size() && startRow == row)
        return static_cast<int>(index);
    throw BuilderFailure("no item found at path");
}

Json::Value& BuilderItems::itemAt(Json::Value& config, int columnIndex, int row) const
{
    // The search takes the configuration as const, so a failed lookup adds nothing to it.
    const int index = findItemIndex(config, columnIndex, row);
    return config["Columns"][columnIndex][index];
}

const Json::Value& BuilderItems::itemAt(const Json::Value& config, int columnIndex, int row) const
{
    const int index = findItemIndex(config, columnIndex, row);
    return config["Columns"][columnIndex][index];
}

bool BuilderItems::startsItem(const Json::Value& config, int columnIndex, int row) const
{
    // A found index is at least 1, so false comes only from a failure.
    return BuilderFailure::orFallback(false, [&] { return findItemIndex(config, columnIndex, row) > 0; });
}

// The reverse of findItemIndex: index 1 is row 1, and with a first span of 2, index 2 is row 3.
// Unlike startsItem it lets a failure through to the caller.
int BuilderItems::itemRow(const Json::Value& config, int columnIndex, int itemIndex) const
{
    const Json::Value& items = column(config, columnIndex);
    int row = 1;
    for (int i = 1; i < itemIndex; ++i)
        row += itemSpan(element(items, static_cast<Json::ArrayIndex>(i)));
    return row;
}

std::string BuilderItems::itemType(const Json::Value& config, int columnIndex, int row) const
{
    return BuilderFailure::orFallback(std::string(), [&] {
        const Json::Value& type = element(itemAt(config, columnIndex, row), 0);
        return type.isString() ? type.asString() : std::string();
    });
}

std::string BuilderItems::crossoverVariantAt(const Json::Value& config, int columnIndex, int row) const
{
    if (columnIndex != kCrossoverColumn)
        return std::string();
    return BuilderFailure::orFallback(std::string(), [&] {
        const Json::Value& variant = element(itemAt(config, columnIndex, row), 1);
        return variant.isString() ? variant.asString() : std::string();
    });
}

bool BuilderItems::isLinked(const Json::Value& config, int columnIndex, int row, int* span) const
{
    int found = 0;
    if (!isFixedColumn(columnIndex))
        found = BuilderFailure::orFallback(0, [&] { return itemSpan(itemAt(config, columnIndex, row)); });
    // Written on every call, also when the answer is false; 0 means a fixed column or no readable
    // item.
    if (span)
        *span = found;
    return found > 1;
}

bool BuilderItems::rowLimitHolds(int columnIndex, int row, int span)
{
    if (row < 1 || span < 1)
        return false;
    // The last row is row + span - 1, so it may be at most 3 here: row 2 with span 2 gives 4 and
    // passes, row 3 with span 2 gives 5 and does not.
    if (columnIndex >= 1 && columnIndex <= 4)
        return row + span < 5;
    // The same sum with a last row of at most 6.
    if (columnIndex >= 5 && columnIndex <= 14)
        return row + span < 8;
    return false;
}

bool BuilderItems::canLinkItems(const Json::Value& config, int columnIndex, int row, int span) const
{
    if (isFixedColumn(columnIndex) || !rowLimitHolds(columnIndex, row, span))
        return false;
    return BuilderFailure::orFallback(false, [&] {
        const Json::ArrayIndex first = static_cast<Json::ArrayIndex>(findItemIndex(config, columnIndex, row));
        const Json::Value& items = column(config, columnIndex);
        bool sameType = true;
        int covered = 0;
        // The walk may run past the wanted end. That is still linkable, because linkItems splits
        // the last item.
        for (Json::ArrayIndex i = first; covered < span; ++i) {
            if (i >= items.size() || items[i].isNull())
                return false;
            if (element(items[i], 0) != element(items[first], 0))
                sameType = false;
            const int itemRows = itemSpan(items[i]);
            if (itemRows < 0)
                return false;
            covered += itemRows;
        }
        // Linking gives items in the output EQ column one common type, so only there may the types
        // differ.
        return columnIndex == kOutputEqColumn || sameType;
    });
}

// Replaces the items from row on with a single one covering span rows, which keeps the other
// settings of the first item. Returns false if the column does not allow it, the rows run out or
// the types differ.
bool BuilderItems::linkItems(Json::Value& config, int columnIndex, int row, int span, bool protectAutoEq) const
{
    if (span <= 0 || (columnIndex == kAutoEqColumn && protectAutoEq))
        return false;
    if (columnIndex == kInputRouterColumn || columnIndex == kOutputColumn || columnIndex == kInMixerColumn
        || columnIndex == kMidMixerColumn)
        return false;
    if (columnIndex == kCrossoverColumn)
        return mergeCrossovers(config, row, span);
    if (!rowLimitHolds(columnIndex, row, span))
        return false;
    return BuilderFailure::orFallback(false, [&] {
        const Json::ArrayIndex first = static_cast<Json::ArrayIndex>(findItemIndex(config, columnIndex, row));
        Json::Value& items = column(config, columnIndex);
        // A copy, so that the column stays as it is if a check below fails.
        Json::Value linked = element(items, first);
        if (!linked.isArray())
            return false;
        linked[1] = span;
        bool sameType = true;
        int covered = 0;
        int lastRows = 0;
        Json::ArrayIndex i = first;
        for (; covered < span; ++i) {
            if (i >= items.size() || element(items, i).isNull())
                return false;
            if (element(element(items, i), 0) != element(element(items, first), 0))
                sameType = false;
            lastRows = itemSpan(element(items, i));
            if (lastRows < 0)
                return false;
            covered += lastRows;
        }
        if (columnIndex == kOutputEqColumn)
            linked[0] = BuilderItemTypes::kOutPeqOrmun;
        else if (!sameType)
            return false;
        // i is already one past the last item taken, the exclusive end of the range.
        if (covered == span) {
            BuilderJson::replaceRange(items, first, i, {linked});
            return true;
        }
        // The last item reaches past the wanted end: split it, then try again.
        if (!unlinkItem(config, columnIndex, row + covered - lastRows, protectAutoEq))
            return false;
        return linkItems(config, columnIndex, row, span, protectAutoEq);
    });
}

bool BuilderItems::mergeCrossovers(Json::Value& config, int row, int span) const
{
    return BuilderFailure::orFallback(false, [&] {
        const Json::ArrayIndex first = static_cast<Json::ArrayIndex>(findItemIndex(config, kCrossoverColumn, row));
        Json::Value& items = column(config, kCrossoverColumn);
        Json::Value merged = element(items, first);
        if (!merged.isArray())
            return false;
        merged[1] = span;
        int sum = 0;
        Json::ArrayIndex i = first;
        for (; sum < span; ++i) {
            // Running out of items ends the merge before anything in the column has changed.
            if (i >= items.size())
                return false;
            int inputs = 0;
            int outputs = 0;
            m_crossovers.itemCrossoverChannels(element(items, i), inputs, outputs);
            sum += outputs;
        }
        BuilderJson::replaceRange(items, first, i, {merged});
        return true;
    });
}

// A result of false does not mean an unchanged configuration: for row 3 inside an item covering
// rows 1 to 3, the item at row 1 is split and false is returned.
bool BuilderItems::unlinkItem(Json::Value& config, int columnIndex, int row, bool protectAutoEq) const
{
    if (columnIndex == kAutoEqColumn && protectAutoEq)
        return false;
    if (columnIndex == kCrossoverColumn)
        return splitCrossover(config, row);
    if (!startsItem(config, columnIndex, row)) {
        // No item starts here: split the one whose span covers the row, but
        // report that the asked-for item was not split.
        for (int above = row - 1; above >= 1; --above) {
            if (startsItem(config, columnIndex, above)) {
                splitItem(config, columnIndex, above);
                break;
            }
        }
        return false;
    }
    return splitItem(config, columnIndex, row);
}

bool BuilderItems::splitItem(Json::Value& config, int columnIndex, int row) const
{
    return BuilderFailure::orFallback(false, [&] {
        const Json::ArrayIndex index = static_cast<Json::ArrayIndex>(findItemIndex(config, columnIndex, row));
        Json::Value& items = column(config, columnIndex);
        const int span = itemSpan(element(items, index));
        // Also stops the -1 of a malformed item, which would become a huge count in the cast
        // below.
        if (span <= 1)
            return false;
        Json::Value piece = element(items, index);
        // Each piece keeps the settings of the item but covers one row. An item of span 3 becomes
        // three entries, so the rows below keep their numbers.
        piece[1] = 1;
        if (columnIndex == kOutputEqColumn)
            piece[0] = BuilderItemTypes::kOutPeqOrmun;
        BuilderJson::replaceRange(items, index, index + 1, std::vector<Json::Value>(static_cast<size_t>(span), piece));
        return true;
    });
}

bool BuilderItems::splitCrossover(Json::Value& config, int row) const
{
    return BuilderFailure::orFallback(false, [&] {
        const Json::ArrayIndex index = static_cast<Json::ArrayIndex>(findItemIndex(config, kCrossoverColumn, row));
        Json::Value& items = column(config, kCrossoverColumn);
        int inputs = 0;
        int outputs = 0;
        m_crossovers.itemCrossoverChannels(element(items, index), inputs, outputs);
        // A crossover with a single output is already as small as it can get.
        if (outputs <= 1)
            return false;
        Json::Value single(Json::arrayValue);
        single.append(BuilderItemTypes::kOutCrossoverIIR);
        single.append("Mono Fullrange");
        BuilderJson::replaceRange(items, index, index + 1,
                                  std::vector<Json::Value>(static_cast<size_t>(outputs), single));
        // The names belonged to the outputs of the old crossover, so the rows it covered go back
        // to defaults: row 2 with 2 outputs resets "Output 2" and "Output 3".
        for (int r = row; r < row + outputs; ++r)
            setOutputName(config, r, defaultOutputName(r));
        return true;
    });
}

std::string BuilderItems::defaultOutputName(int row)
{
    return "Output " + std::to_string(row);
}

std::string BuilderItems::outputName(const Json::Value& config, int row) const
{
    // Rows outside 1 to 6 give an empty name, but a row in range without an output item throws.
    if (row < 1 || row > 6)
        return std::string();
    const Json::Value& item = itemAt(config, kOutputColumn, row);
    if (!item.isArray())
        return std::string();
    const Json::Value& name = element(item, 1);
    return name.isString() ? name.asString() : std::string();
}

void BuilderItems::setOutputName(Json::Value& config, int row, const std::string& name) const
{
    if (row < 1 || row > 6)
        return;
    Json::Value& item = itemAt(config, kOutputColumn, row);
    Json::Value output(Json::arrayValue);
    output.append(BuilderItemTypes::kOutput);
    output.append(name);
    // Overwrites the whole item, so anything stored after the name is dropped.
    item = output;
}
