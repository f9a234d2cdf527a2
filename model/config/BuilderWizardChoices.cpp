/*
 * Turns the answers of a wizard into a complete builder config. makeWizardChoices packs raw
 * numbers into a JSON record; build starts from the default config and edits it according to that
 * record. assignInputSlots has to run before any router is placed, because its map supplies the
 * slot digit in the router type names. The main crossover takes the first inputs and output rows,
 * and the monitors follow on the next ones. When assignInputSlots throws a BuilderFailure, build
 * has already reset the config to the default.
 */
#include "config/BuilderWizardChoices.h"

#include "config/BuilderCrossovers.h"
#include "config/BuilderFailure.h"
#include "config/BuilderItemTypes.h"
#include "config/BuilderItems.h"
#include "config/BuilderJson.h"
#include "config/BuilderNames.h"
#include "config/BuilderPlacement.h"
#include "config/BuilderTemplates.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

using BuilderJson::element;
using BuilderJson::field;

namespace {

// Option-card sources are ids 7 to 14; as slot-map positions (id + 1) 8 to 15.
const int64_t kLastMapPosition = 15;

// channel counts from 1. The record is written and read through this one function, so the key
// stays the same on both sides.
std::string sourceKey(int channel)
{
    return "inputSource" + std::to_string(channel);
}

// The sources of the record in the order slots are given: the PA channels,
// then every monitor.
std::vector<int64_t> recordSources(const Json::Value& record, int channels)
{
    std::vector<int64_t> sources;
    for (int k = 1; k <= channels; ++k)
        sources.push_back(field(record, sourceKey(k)).asInt());
    const Json::Value& monitors = field(record, "monitors");
    if (monitors.isArray()) {
        for (const Json::Value& monitor : monitors)
            sources.push_back(field(monitor, "inputSource").asInt());
    }
    return sources;
}

// The digit of the slot that carries the source at a map position.
std::string slotText(const Json::Value& map, int64_t position)
{
    // Positions outside the map's range read as slot 0. Position 0 does as well: the map holds a
    // null there, and a null's asInt() is 0.
    if (position < 0 || position > kLastMapPosition)
        return "0";
    return std::to_string(element(map, static_cast<Json::ArrayIndex>(position)).asInt());
}

// A row number for the lookups; rows past the column's ends are all "no row".
int lookupRow(int64_t row)
{
    // Clamps in 64 bits before narrowing, so a large row cannot wrap into a valid one: 9 becomes 7
    // and -5 becomes 0.
    return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(row, 7)));
}

} // namespace

void BuilderWizardChoices::makeWizardChoices(Json::Value& record, int code, const std::array<int, 3>& sources,
                                             const std::array<int, 24>& monitors)
{
    record = Json::Value(Json::objectValue);
    record["crossoverCode"] = code;
    for (size_t k = 0; k < sources.size(); ++k)
        record[sourceKey(static_cast<int>(k) + 1)] = sources[k];
    Json::Value list(Json::arrayValue);
    // Each monitor takes four numbers: a presence flag, the source, the ways less one, and the
    // input processing flag. {1, 8, 2, 0} gives source 8, 3 ways and no processing. Groups with a
    // zero flag are skipped, so the list has no gaps.
    for (size_t j = 0; j < monitors.size(); j += 4) {
        if (monitors[j] == 0)
            continue;
        Json::Value monitor(Json::objectValue);
        monitor["inputSource"] = monitors[j + 1];
        // Widened before adding, so the largest int does not overflow.
        monitor["ways"] = static_cast<Json::Int64>(monitors[j + 2]) + 1;
        monitor["useInputProcessing"] = monitors[j + 3] != 0;
        list.append(monitor);
    }
    record["monitors"] = list;
}

// Builds the map from position (source id + 1) to slot. It starts with slots 1 to 7 mapped to
// themselves, and without card sources that is the whole result and config is not touched.
// Otherwise each card source takes over a slot that no direct source uses, and the input router in
// config is changed to match. All checks that throw come before that change.
void BuilderWizardChoices::assignInputSlots(Json::Value& config, const Json::Value& record, Json::Value& map) const
{
    map = Json::Value(Json::arrayValue);
    map.append(Json::Value());
    for (int slot = 1; slot <= 7; ++slot)
        map.append(slot);

    const auto digits = BuilderCrossovers::Digits::of(field(record, "crossoverCode").asInt());
    std::set<int64_t> used;
    std::vector<int64_t> cards;
    for (int64_t source : recordSources(record, digits.inputs())) {
        // Positions up to 7 are the slots themselves and count once however often they are used;
        // higher ones are card sources that still need a slot.
        const int64_t position = source + 1;
        if (position <= 7)
            used.insert(position);
        else
            cards.push_back(position);
    }
    if (cards.empty())
        return;
    for (int64_t card : cards) {
        if (card > kLastMapPosition)
            throw BuilderFailure("Bad sources configuration; unknown source");
    }

    // Slot 1 and the pair 4-5 exclude each other, and so do slot 2 and the pair 6-7.
    auto isUsed = [&](int slot) { return used.count(slot) > 0; };
    // Sorts the unused slots into groups: disabled ones are ruled out by a slot in use, halfFree
    // is the unused half of a pair whose other half is in use, freePairs are pairs with nothing in
    // use on them or their counterpart, and freeAnalog is what remains of slots 1 to 3.
    std::set<int> disabled;
    std::set<int> halfFree;
    std::set<int> freePairs;
    std::set<int> freeAnalog;
    if (isUsed(1))
        disabled.insert({4, 5});
    if (isUsed(2))
        disabled.insert({6, 7});
    if (isUsed(4) || isUsed(5))
        disabled.insert(1);
    if (isUsed(6) || isUsed(7))
        disabled.insert(2);
    if (isUsed(5) && !isUsed(4))
        halfFree.insert(4);
    else if (isUsed(4) && !isUsed(5))
        halfFree.insert(5);
    if (isUsed(7) && !isUsed(6))
        halfFree.insert(6);
    else if (isUsed(6) && !isUsed(7))
        halfFree.insert(7);
    if (!isUsed(1) && !isUsed(4) && !isUsed(5))
        freePairs.insert({4, 5});
    if (!isUsed(2) && !isUsed(6) && !isUsed(7))
        freePairs.insert({6, 7});
    for (int slot : {1, 2}) {
        if (!isUsed(slot) && !disabled.count(slot))
            freeAnalog.insert(slot);
    }
    if (!isUsed(3))
        freeAnalog.insert(3);

    // Catches sources that exclude each other: sources 0 and 3 are slots 1 and 4, and slot 1 in
    // use disables slot 4.
    for (int64_t slot : used) {
        if (disabled.count(static_cast<int>(slot)))
            throw BuilderFailure("Bad sources configuration; using disabled inputs");
    }
    // Each of the slots 1 to 7 falls into one group, so the sizes add up to 7. A source below 0
    // puts a position outside that range into used and makes the sum too large.
    if (used.size() + disabled.size() + halfFree.size() + freePairs.size() + freeAnalog.size() != 7)
        throw BuilderFailure("Bad sources configuration; doesn't add up to 7");

    // Sets the order in which slots are given up: disabled ones first, halves of pairs in use
    // last, and the highest number first within a group. With only slot 1 in use the order is 5,
    // 4, 7, 6, 3, 2.
    std::vector<int> candidates;
    for (const std::set<int>* group : {&disabled, &freePairs, &freeAnalog, &halfFree})
        candidates.insert(candidates.end(), group->rbegin(), group->rend());
    if (cards.size() > candidates.size())
        throw BuilderFailure("Bad sources configuration; not enough free inputs");
    std::vector<int> kept(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(cards.size()));
    // Sorted so that the cards get ascending slots in record order. In the example above, cards at
    // positions 8, 9 and 10 take 5, 4 and 7 and end up on slots 4, 5 and 7.
    std::sort(kept.begin(), kept.end());

    Json::Value& routing = m_items.itemAt(config, BuilderItems::kInputRouterColumn, 1)[1];
    for (size_t i = 0; i < cards.size(); ++i) {
        const auto position = static_cast<Json::ArrayIndex>(cards[i]);
        // Appended one by one so the map holds every element up to the source.
        while (map.size() <= position)
            map.append(Json::Value());
        map[position] = kept[i];
        // routing is indexed by slot from 0 and holds source ids, while the map goes the other
        // way. The card at position 8 on slot 4 sets map[8] to 4 and routing[3] to 7.
        routing[kept[i] - 1] = static_cast<int>(cards[i] - 1);
    }
}

void BuilderWizardChoices::build(Json::Value& config, const Json::Value& record) const
{
    const std::string none;
    auto place = [&](const std::string& type, int column, int row) {
        m_placement.setItem(config, type, none, column, row);
    };
    auto link = [&](int column, int row, int span) { m_items.linkItems(config, column, row, span, true); };

    // The reset has to come before assignInputSlots, which writes its routing into this config.
    config = m_templates.defaultConfig();
    Json::Value map;
    assignInputSlots(config, record, map);

    const int code = field(record, "crossoverCode").asInt();
    const auto d = BuilderCrossovers::Digits::of(code);
    const int inputs = d.inputs();
    const int outputs = d.outputs();
    // The first input and output row still free for monitors. Both stay at 1 when there is no main
    // crossover.
    int nextInput = 1;
    int64_t nextRow = 1;

    for (int row = 1; row <= 3; ++row) {
        place("In_GEQ", BuilderItems::kInsert1Column, row);
        place("In_PEQ", BuilderItems::kInsert2Column, row);
    }
    for (int row = 1; row <= 6; ++row)
        place("Mid_Compressor", BuilderItems::kMidInsertColumn, row);

    for (int k = 1; k <= inputs; ++k) {
        // Only the first three inputs get a lettered router in the mid column: k = 2 gives
        // Mid_Router_B.
        if (k <= 3)
            place(std::string("Mid_Router_") + static_cast<char>('A' + k - 1), BuilderItems::kMidMixerColumn, k);
        const int64_t source = field(record, sourceKey(k)).asInt();
        // Without card sources the digit is the position itself, so source 2 gives In_Router_In3.
        place("In_Router_In" + slotText(map, source + 1), BuilderItems::kInMixerColumn, k);
    }

    if (d.format >= 1) {
        const std::string variant = m_crossovers.crossoverVariantForCode(BuilderItemTypes::kOutCrossoverIIR, code);
        // The result is not tested, because false can also mean that the number of outputs
        // changed, and then the crossover has been placed.
        m_placement.changeCrossover(config, BuilderItemTypes::kOutCrossoverIIR, variant, 1);
        const bool auxFedSub = d.subFormat == 4;
        // For an aux-fed sub the synth goes on the one row after the main channels, row 3 for
        // format 2; otherwise each main channel gets one.
        if (auxFedSub) {
            place("In_SubharmonicSynth", BuilderItems::kInsert2Column, d.format + 1);
        } else {
            for (int row = 1; row <= d.format; ++row)
                place("In_SubharmonicSynth", BuilderItems::kInsert2Column, row);
        }
        if (d.format >= 2) {
            link(BuilderItems::kInsert1Column, 1, d.format);
            link(BuilderItems::kInsert2Column, 1, d.format);
        }
        if (inputs >= 2)
            link(BuilderItems::kHwlColumn, 1, inputs);
        // Widens the link on the first insert column by the aux row, from two rows to three for
        // format 2. The second insert column keeps the narrower link, as its aux row holds the
        // synth.
        if (auxFedSub)
            link(BuilderItems::kInsert1Column, 1, d.format + 1);
        // Has to follow the loop above, which puts a synth in this same cell when the sub is not
        // aux-fed.
        if (d.format == 3)
            place("In_Delay", BuilderItems::kInsert2Column, 1);
        if (d.format >= 2)
            link(BuilderItems::kMidInsertColumn, 1, d.format);
        // One output block serves a band across all main cabinets, one more the subs.
        for (int column : {BuilderItems::kOutputEqColumn, BuilderItems::kLimiterColumn, BuilderItems::kDelayColumn}) {
            // The bands lie one after another, each d.mains rows long, with the subs behind them.
            // Two mains, two ways and two subs give the spans 1-2, 3-4 and 5-6.
            for (int band = 0; band < d.ways; ++band)
                link(column, 1 + band * d.mains, d.mains);
            if (d.subs >= 2)
                link(column, d.mains * d.ways + 1, d.subs);
        }
        if (outputs == 1)
            m_items.setOutputName(config, 1,
                                  m_names.crossoverOutputName(BuilderItemTypes::kOutCrossoverIIR, variant, 1));
        nextInput = inputs + 1;
        nextRow = outputs + 1;
    }

    const Json::Value& monitors = field(record, "monitors");
    if (!monitors.isArray())
        return;
    static const char* const monitorCrossovers[] = {"Mono Fullrange", "Mono 2-Way", "Mono 3-Way"};
    std::map<int64_t, int> monitorInputs; // source position -> the input it was given
    int number = 0;
    for (const Json::Value& monitor : monitors) {
        ++number;
        const int64_t position = field(monitor, "inputSource").asInt() + int64_t{1};
        const int ways = field(monitor, "ways").asInt();
        const bool processing = field(monitor, "useInputProcessing").asBool();
        // nextRow is 64 bits wide because it grows by whatever ways the record holds; the lookups
        // get the clamped row.
        const int row = lookupRow(nextRow);

        // Any other number of ways leaves the crossover at this row as it is. The names are
        // indexed by ways - 1, so 2 picks "Mono 2-Way".
        if (ways >= 1 && ways <= 3)
            m_placement.changeCrossover(config, BuilderItemTypes::kOutCrossoverIIR, monitorCrossovers[ways - 1], row);
        if (processing) {
            // Monitors with input processing and the same source share one input, and nextInput
            // advances only for a new source. The map starts empty, so a source that a main
            // channel uses still gets an input of its own here.
            const auto given = monitorInputs.find(position);
            const int input = given != monitorInputs.end() ? given->second : nextInput++;
            monitorInputs[position] = input;
            place("In_Router_In" + slotText(map, position), BuilderItems::kInMixerColumn, input);
            place(input == 1   ? "Mid_Router_A"
                  : input == 2 ? "Mid_Router_B"
                               : "Mid_Router_C",
                  BuilderItems::kMidMixerColumn, row);
        } else {
            // Without processing the mid router takes the slot directly, so no input is used up.
            place("Mid_Router_In" + slotText(map, position), BuilderItems::kMidMixerColumn, row);
        }

        const std::string name = "Monitor " + std::to_string(number);
        // Named only after changeCrossover, since placing a crossover also lays out the output
        // names. The bands run downwards from high to low, one row each.
        if (ways == 3) {
            m_items.setOutputName(config, row, name + " High");
            m_items.setOutputName(config, row + 1, name + " Mid");
            m_items.setOutputName(config, row + 2, name + " Low");
        } else if (ways == 2) {
            m_items.setOutputName(config, row, name + " High");
            m_items.setOutputName(config, row + 1, name + " Low");
        } else {
            m_items.setOutputName(config, row, name);
        }
        // With 4 main outputs, a 2-way monitor starts at row 5 and the one after it at row 7.
        nextRow += ways;
    }
}
