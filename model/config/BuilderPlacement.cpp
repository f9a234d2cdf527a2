/*
 * Places, clears and swaps items in a BuilderConfig and keeps neighbouring columns consistent with
 * the crossovers. setItem is the entry point: empty text clears, an empty place gets a new item,
 * and a crossover variant goes through changeCrossover, which also rebuilds the middle columns,
 * links and output names of the rows involved. applyRandomEdits drives the same operations with a
 * generator supplied by the caller. The config is edited in place and the class relies on
 * BuilderItems for splitting and linking.
 */
#include "config/BuilderPlacement.h"

#include "config/BuilderCrossovers.h"
#include "config/BuilderItemTypes.h"
#include "config/BuilderItems.h"
#include "config/BuilderJson.h"
#include "config/BuilderNames.h"
#include "config/BuilderTemplates.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>

using BuilderJson::element;

namespace {

const char* const kDefaultMidMixer = "Mid_Mixer_ABC";
const int kLastRow = 6;

// The columns a random edit may touch: those whose items the editors change.
const int kEditableColumns[] = {BuilderItems::kInMixerColumn,   BuilderItems::kHwlColumn,
                                BuilderItems::kInsert1Column,   BuilderItems::kInsert2Column,
                                BuilderItems::kMidMixerColumn,  BuilderItems::kMidInsertColumn,
                                BuilderItems::kCrossoverColumn, BuilderItems::kOutputEqColumn,
                                BuilderItems::kLimiterColumn,   BuilderItems::kDelayColumn};

// count must not be 0, as the modulo would then divide by zero; callers check their lists first. A
// plain modulo on mt19937 also makes the sequence depend only on the seed.
int pick(std::mt19937& random, size_t count)
{
    return static_cast<int>(random() % count);
}

std::string textOf(const Json::Value& v)
{
    return v.isString() ? v.asString() : std::string();
}

} // namespace

bool BuilderPlacement::setItem(Json::Value& config, const std::string& type, const std::string& variant, int column,
                               int row) const
{
    if (type.empty()) {
        clearItem(config, column, row);
        return true;
    }
    Json::Value& item = m_items.itemAt(config, column, row);
    if (item.isNull()) {
        Json::Value placed(Json::arrayValue);
        placed.append(type);
        // Mixer items consist of the type alone. Others carry a second element, either the variant
        // or a span of 1 row.
        if (column != BuilderItems::kInMixerColumn && column != BuilderItems::kMidMixerColumn) {
            if (variant.empty())
                placed.append(1);
            else
                placed.append(variant);
        }
        item = placed;
        return true;
    }
    if (column == BuilderItems::kCrossoverColumn && !variant.empty())
        return changeCrossover(config, type, variant, row);
    // Only the type changes, so the item keeps its second element and with it its span.
    item[0] = type;
    return true;
}

void BuilderPlacement::clearItem(Json::Value& config, int column, int row) const
{
    // A row inside a span splits the covering item, so the row gets one of its own.
    m_items.unlinkItem(config, column, row, false);
    // Must follow the split; before it, this row may have no item of its own to clear.
    m_items.itemAt(config, column, row) = Json::Value();
}

void BuilderPlacement::fillMiddleRow(Json::Value& config, int row) const
{
    if (m_items.itemAt(config, BuilderItems::kMidMixerColumn, row).isNull())
        setItem(config, kDefaultMidMixer, std::string(), BuilderItems::kMidMixerColumn, row);
    for (int column : {BuilderItems::kAutoEqColumn, BuilderItems::kMidInsertColumn}) {
        // Leaves alone rows that lie inside a linked item as well as rows already filled.
        if (!m_items.startsItem(config, column, row) || !m_items.itemAt(config, column, row).isNull())
            continue;
        const std::string columnName = textOf(element(m_items.column(config, column), 0));
        // The first allowed type of the column serves as its default.
        const std::string type = textOf(element(m_templates.allowedTypes(columnName), 0));
        if (!type.empty())
            setItem(config, type, std::string(), column, row);
    }
}

bool BuilderPlacement::changeCrossover(Json::Value& config, const std::string& type, const std::string& variant,
                                       int row) const
{
    // Read before the loop below splits the old crossover, after which its size would be lost.
    int oldInputs = 0;
    int oldOutputs = 0;
    m_crossovers.itemCrossoverChannels(m_items.itemAt(config, BuilderItems::kCrossoverColumn, row), oldInputs,
                                       oldOutputs);
    int newInputs = 0;
    int newOutputs = 0;
    m_crossovers.crossoverChannels(type, variant, newInputs, newOutputs);
    // A crossover without outputs would cover no row and break the column.
    if (newOutputs < 1 || row + newOutputs > kLastRow + 1)
        return false;

    // Grows during the loop, so crossovers further down that the new one cuts into are freed to
    // their end. Placing 2 outputs on row 1 over a 1-output crossover, with a 3-output one on row
    // 2, gives extent 3 + 1 = 4 at i = 1, so rows 1 to 4 are visited.
    int extent = 0;
    for (int i = 0; i < std::max({newOutputs, oldOutputs, extent}); ++i) {
        const int r = row + i;
        // With 2 inputs and 4 outputs, the first two rows get middle items and the next two are
        // cleared. Rows past the new outputs are filled too, since they stand on their own again.
        if (i < newInputs || i >= newOutputs) {
            fillMiddleRow(config, r);
        } else {
            // Rows between the crossover's inputs and its outputs carry no signal of their own.
            for (int column :
                 {BuilderItems::kMidMixerColumn, BuilderItems::kAutoEqColumn, BuilderItems::kMidInsertColumn})
                clearItem(config, column, r);
        }
        int inputs = 0;
        int outputs = 0;
        // The size has to be taken before unlinkItem splits this item.
        m_crossovers.itemCrossoverChannels(m_items.itemAt(config, BuilderItems::kCrossoverColumn, r), inputs, outputs);
        m_items.unlinkItem(config, BuilderItems::kCrossoverColumn, r, false);
        m_items.unlinkItem(config, BuilderItems::kAutoEqColumn, r, false);
        extent = std::max(extent, outputs + i);
    }

    m_items.linkItems(config, BuilderItems::kCrossoverColumn, row, newOutputs, false);
    // Written after linking, so the requested type and variant replace whatever the link left on
    // the row.
    Json::Value placed(Json::arrayValue);
    placed.append(type);
    placed.append(variant);
    m_items.itemAt(config, BuilderItems::kCrossoverColumn, row) = placed;
    // One ViraRI serves all inputs of a stereo or LCR crossover.
    if (newInputs > 1)
        m_items.linkItems(config, BuilderItems::kAutoEqColumn, row, newInputs, false);

    if (type == BuilderItemTypes::kOutCrossoverIIR) {
        // A single output returns to the default name of its row. Otherwise output j goes to row +
        // j - 1, so two outputs on row 3 name rows 3 and 4.
        if (newOutputs < 2) {
            m_items.setOutputName(config, row, BuilderItems::defaultOutputName(row));
        } else {
            for (int j = 1; j <= newOutputs; ++j)
                m_items.setOutputName(config, row + j - 1, m_names.crossoverOutputName(type, variant, j));
        }
    }
    // False here means that the number of outputs changed, not that nothing was done; the early
    // refusal returns false as well.
    return oldOutputs == newOutputs;
}

bool BuilderPlacement::availableItemTypes(const Json::Value& config, int column, int row,
                                          std::vector<std::string>& out) const
{
    if (column < 0)
        return false;
    const std::string columnName = textOf(element(m_items.column(config, column), 0));
    std::set<std::string> taken;
    if (column == BuilderItems::kInsert1Column || column == BuilderItems::kInsert2Column) {
        // The two input inserts never offer a type the other holds on the same rows.
        const int other =
            column == BuilderItems::kInsert1Column ? BuilderItems::kInsert2Column : BuilderItems::kInsert1Column;
        const int span = m_items.itemSpan(m_items.itemAt(config, column, row));
        int start = row;
        // Steps back to the start of the other insert's item that covers this row. If that item
        // spans rows 2 to 4 and row is 3, start becomes 2, so its type is found although it begins
        // above.
        while (start > 1 && !m_items.startsItem(config, other, start))
            --start;
        // Added in 64 bits so that a very large span can't overflow before the cap at the last
        // row.
        const int64_t last = std::min<int64_t>(static_cast<int64_t>(row) + span - 1, kLastRow);
        for (int r = start; r <= last; ++r) {
            if (m_items.startsItem(config, other, r))
                taken.insert(m_items.itemType(config, other, r));
        }
    }
    out.clear();
    for (const std::string& type : BuilderJson::stringElements(m_templates.allowedTypes(columnName))) {
        if (!taken.count(type))
            out.push_back(type);
    }
    return true;
}

void BuilderPlacement::applyRandomEdits(Json::Value& config, int edits, std::mt19937& random) const
{
    // Attempts that find nothing to do do not count; the bound ends the walk
    // on a BuilderConfig where no edit is possible at all.
    const int64_t maxAttempts = 64 * static_cast<int64_t>(edits) + 64;
    int done = 0;
    for (int64_t attempt = 0; done < edits && attempt < maxAttempts; ++attempt) {
        if (applyRandomEdit(config, random))
            ++done;
    }
}

bool BuilderPlacement::applyRandomEdit(Json::Value& config, std::mt19937& random) const
{
    const int column = kEditableColumns[pick(random, std::size(kEditableColumns))];
    const Json::Value& items = m_items.column(config, column);
    // Element 0 is the column name, so fewer than two elements means no items, and pick would get
    // a count of 0.
    if (items.size() < 2)
        return false;
    const int index = 1 + pick(random, items.size() - 1);
    const int row = m_items.itemRow(config, column, index);
    const Json::Value item = items[index];
    if (item.isNull())
        return false;

    std::vector<std::string> options;
    std::string current;
    if (column == BuilderItems::kCrossoverColumn) {
        // For crossovers the choice is among IIR variants, so the current value is element 1;
        // elsewhere it is the type in element 0.
        m_crossovers.availableCrossoverTypes(BuilderItemTypes::kOutCrossoverIIR, row, options);
        current = textOf(element(item, 1));
    } else {
        availableItemTypes(config, column, row, options);
        current = textOf(element(item, 0));
    }
    // Dropping the current value means that a swap puts in something different.
    options.erase(std::remove(options.begin(), options.end(), current), options.end());

    enum class Action
    {
        MoreLink,
        LessLink,
        Swap
    };
    std::vector<Action> actions;
    // Linking actions are one row more or one row less than the present span, and they are offered
    // only when canLinkItems agrees.
    const int span = m_items.itemSpan(item);
    if (m_items.canLinkItems(config, column, row, span + 1))
        actions.push_back(Action::MoreLink);
    if (m_items.canLinkItems(config, column, row, span - 1))
        actions.push_back(Action::LessLink);
    if (options.size() > 1)
        actions.push_back(Action::Swap);
    if (actions.empty())
        return false;

    switch (actions[static_cast<size_t>(pick(random, actions.size()))]) {
    case Action::MoreLink:
        m_items.linkItems(config, column, row, span + 1, true);
        break;
    case Action::LessLink:
        m_items.linkItems(config, column, row, span - 1, true);
        break;
    case Action::Swap: {
        const std::string& option = options[static_cast<size_t>(pick(random, options.size()))];
        if (column == BuilderItems::kCrossoverColumn)
            setItem(config, BuilderItemTypes::kOutCrossoverIIR, option, column, row);
        else
            setItem(config, option, std::string(), column, row);
        break;
    }
    }
    // The results of the calls above are not looked at, so an attempt counts as an edit once an
    // action was chosen.
    return true;
}
