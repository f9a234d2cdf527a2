/*
 * Writes the column lists of a BuilderLayout out as grid rows of object names and as
 * source-to-destination wires. The layout has to be filled before a build method is called, and it
 * is held by reference, so it must outlive this object. The three build methods do not depend on
 * each other, but buildWires also needs the mid mixer objects in the output, because it reads
 * their ".type". viraRi swaps the mid columns, RTA and signal generator for a fixed set of its
 * own. In a list, EMPTY marks a free cell and LINKED one that continues the block before it.
 */
#include "config/BuilderWiring.h"

#include "config/BuilderJson.h"
#include "config/BuilderLayout.h"

#include <initializer_list>
#include <utility>

using BuilderJson::field;

namespace {

// Map starts as an array, so even a grid that gets no rows has the array that
// BuilderValidator::checkGrids asks for.
Json::Value grid(const std::string& name)
{
    Json::Value g(Json::objectValue);
    g["Name"] = name;
    g["Map"] = Json::Value(Json::arrayValue);
    return g;
}

Json::Value cells(std::initializer_list<const char*> names)
{
    Json::Value row(Json::arrayValue);
    for (const char* name : names)
        row.append(name);
    return row;
}

} // namespace

// Appends one wire as a pair of pairs: "RTARouter", 0, "RTA", 0 becomes [["RTARouter", 0], ["RTA",
// 0]]. The names are not looked up here; BuilderValidator::checkWires does that on the finished
// output.
bool BuilderWiring::addWire(Json::Value& wires, const std::string& source, int sourceOutput,
                            const std::string& destination, int destinationInput)
{
    Json::Value from(Json::arrayValue);
    from.append(source);
    from.append(sourceOutput);
    Json::Value to(Json::arrayValue);
    to.append(destination);
    to.append(destinationInput);
    Json::Value wire(Json::arrayValue);
    wire.append(std::move(from));
    wire.append(std::move(to));
    wires.append(std::move(wire));
    return true;
}

void BuilderWiring::appendGridCell(Json::Value& row, const std::string& name)
{
    if (!row.isArray())
        row = Json::Value(Json::arrayValue);
    row.append(name);
}

// row becomes an array even when layoutList is not one, so a missing column still yields an empty
// row. Without keepEmptyAndLinked the list ["A", "LINKED", "EMPTY", "B"] shrinks to ["A", "B"];
// with it, each cell keeps its position.
void BuilderWiring::appendColumnRow(Json::Value& row, const Json::Value& layoutList, bool keepEmptyAndLinked)
{
    if (!row.isArray())
        row = Json::Value(Json::arrayValue);
    if (!layoutList.isArray())
        return;
    for (const Json::Value& cell : layoutList) {
        const std::string text = cell.asString();
        if (!keepEmptyAndLinked && (text == "EMPTY" || text == "LINKED"))
            continue;
        row.append(cell);
    }
}

bool BuilderWiring::buildGridsDisplay(Json::Value& grids, bool viraRi) const
{
    grids = Json::Value(Json::arrayValue);
    // With viraRi an empty list is the complete result, not a failure.
    if (viraRi)
        return true;

    Json::Value in = grid("in");
    in["Map"].append(cells({"InputRouter"}));
    // The markers are kept here, so a cell's index in the row stays its row number in the column.
    for (const char* column : {"Column_In_Mixer", "Column_In_Hwl", "Column_In_Insert1", "Column_In_Insert2"}) {
        Json::Value row;
        appendColumnRow(row, m_layout.layoutList(column), true);
        in["Map"].append(std::move(row));
    }
    grids.append(std::move(in));

    Json::Value rta = grid("rta");
    rta["Map"].append(cells({"RTA"}));
    grids.append(std::move(rta));

    Json::Value out = grid("out");
    for (const char* column : {"Column_Mid_Mixer", "Column_Mid_AutoEQ", "Column_Mid_Insert", "Column_Out_Crossover",
                               "Column_Out_PEQ", "Column_Out_Limiter", "Column_Out_Delay", "Column_Output"}) {
        Json::Value row;
        appendColumnRow(row, m_layout.layoutList(column), true);
        out["Map"].append(std::move(row));
    }
    grids.append(std::move(out));
    return true;
}

bool BuilderWiring::buildGridsOA(Json::Value& grids, bool viraRi) const
{
    Json::Value oa = grid("POMap");
    // map refers into oa, so oa may be moved into grids only after the last row has been appended.
    Json::Value& map = oa["Map"];
    // Drops the EMPTY and LINKED markers, leaving only object names in the row. A linked block
    // thus appears once, however many cells it covers.
    auto columnRow = [&](const char* column) {
        Json::Value row;
        appendColumnRow(row, m_layout.layoutList(column), false);
        map.append(std::move(row));
    };

    map.append(cells({"InputRouter", "Output1", "Output2", "Output3", "Output4", "Output5", "Output6"}));
    if (viraRi)
        map.append(cells({"InputMeters", "Meters123", "MetersABC", "OutputMeters"}));
    else
        map.append(cells({"SignalGenerator", "RTARouter", "RTA", "InputMeters", "Meters123", "MetersABC", "MidMeters",
                          "OutputMeters"}));
    // From here the rows follow the signal through three stages, each one opened by an InputsN row
    // and closed by an OutputsN row.
    map.append(cells({"Inputs1"}));
    map.append(cells({"InputGains"}));
    for (const char* column : {"Column_In_Mixer", "Column_In_Hwl", "Column_In_Insert1", "Column_In_Insert2"})
        columnRow(column);
    map.append(cells({"Outputs1"}));
    map.append(cells({"Inputs2"}));
    if (viraRi) {
        map.append(cells({"FindChirpGain", "LevelAssist", "ViraRI"}));
        map.append(cells({"AutoEQMixer"}));
    } else {
        for (const char* column : BuilderLayout::kMidColumns)
            columnRow(column);
    }
    map.append(cells({"Outputs2"}));
    map.append(cells({"Inputs3"}));
    columnRow("Column_Out_Crossover");
    columnRow("Column_Out_PEQ");
    // Unlike the other columns, which leave an empty row behind, these two are left out altogether
    // when their list is empty. A list that holds nothing but EMPTY cells is not empty and still
    // gives a row.
    for (const char* column : {"Column_Out_ZoneGain", "Column_Out_Gain"}) {
        if (!m_layout.layoutList(column).empty())
            columnRow(column);
    }
    columnRow("Column_Out_Limiter");
    columnRow("Column_Out_Delay");
    map.append(cells({"Outputs3"}));

    grids = Json::Value(Json::arrayValue);
    grids.append(std::move(oa));
    return true;
}

// Collects the wires in a local array and stores it at the end, replacing any "wires" the output
// had before.
bool BuilderWiring::buildWires(Json::Value& output, bool viraRi) const
{
    Json::Value wires(Json::arrayValue);
    for (int k = 0; k <= 6; ++k)
        addWire(wires, "InputGains", k, "InputMeters", k);

    const Json::Value& inMixers = m_layout.layoutList("Column_In_Mixer");
    // The target input comes from the cell's index, so an EMPTY cell leaves a gap instead of
    // moving the others up: with index 1 empty, index 0 still goes to input 3 and index 2 to input
    // 5.
    for (Json::ArrayIndex i = 0; i < inMixers.size(); ++i) {
        if (inMixers[i].asString() != "EMPTY")
            addWire(wires, inMixers[i].asString(), 0, "Outputs1", static_cast<int>(i) + 3);
    }
    for (int k = 0; k <= 2; ++k)
        addWire(wires, "Inputs2", 3 + k, "Meters123", k);
    for (int k = 0; k <= 2; ++k)
        addWire(wires, "Inputs2", k, "MetersABC", k);

    if (!viraRi) {
        for (int k = 0; k <= 14; ++k)
            addWire(wires, "Inputs2", k, "RTARouter", k);
        addWire(wires, "RTARouter", 0, "RTA", 0);
        addWire(wires, "SignalGenerator", 0, "Outputs2", 6);

        const Json::Value& midMixers = m_layout.layoutList("Column_Mid_Mixer");
        for (const Json::Value& cell : midMixers) {
            const std::string name = cell.asString();
            if (name == "EMPTY")
                continue;
            // The mixer objects must already be in the output, as their ".type" decides which
            // channels of Inputs2 they get.
            const Json::Value& type = field(field(output, name), ".type");
            const std::string typeText = type.isString() ? type.asString() : std::string();
            int first = 0;
            int inputs = 0;
            if (typeText == "MidMixerABC" || typeText == "MidRouterABC") {
                first = 0;
                inputs = 4;
            } else if (typeText == "MidMixer123" || typeText == "MidRouter123") {
                first = 3;
                inputs = 4;
            } else if (typeText == "MidMixerInputs" || typeText == "FixedInputRoute") {
                first = 6;
                inputs = 8;
            } else {
                // A mixer of another type gets no input wires, but the loop further down still
                // wires its output to MidMeters.
                continue;
            }
            // All inputs but the last take consecutive channels from first on, and the last one
            // takes channel 13. MidMixer123 gets channels 3, 4, 5 and 13 on inputs 0 to 3;
            // MidMixerInputs gets 6 to 12 on inputs 0 to 6 and 13 on input 7.
            for (int k = 0; k <= inputs - 2; ++k)
                addWire(wires, "Inputs2", first + k, name, k);
            addWire(wires, "Inputs2", 13, name, inputs - 1);
        }
        // The meter input is the cell's index here too, so an EMPTY cell leaves its meter unwired.
        for (Json::ArrayIndex i = 0; i < midMixers.size(); ++i) {
            if (midMixers[i].asString() != "EMPTY")
                addWire(wires, midMixers[i].asString(), 0, "MidMeters", static_cast<int>(i));
        }
    } else {
        addWire(wires, "Inputs2", 14, "FindChirpGain", 0);
        addWire(wires, "Inputs2", 14, "LevelAssist", 0);
        addWire(wires, "Inputs2", 14, "ViraRI", 0);
    }

    const Json::Value& delays = m_layout.layoutList("Column_Out_Delay");
    // Counts channels, not cells: EMPTY cells do not advance it, so the meters in use stay without
    // gaps. For ["D1", "LINKED", "EMPTY", "D4"] the outputs 0 and 1 of D1 go to meters 0 and 1,
    // and output 0 of D4 goes to meter 2.
    int meter = 0;
    for (Json::ArrayIndex i = 0; i < delays.size(); ++i) {
        const std::string name = delays[i].asString();
        if (name == "EMPTY" || name == "LINKED")
            continue;
        int channels = 1;
        // A block has one channel for its own cell and one for each LINKED cell directly after it.
        // The outer loop then skips those cells.
        for (Json::ArrayIndex next = i + 1; next < delays.size() && delays[next].asString() == "LINKED"; ++next)
            ++channels;
        for (int k = 0; k < channels; ++k)
            addWire(wires, name, k, "OutputMeters", meter++);
    }

    // These take inputs 8 to 15 of Outputs1; the mixers wired above start at input 3 of the same
    // object, so the two ranges must not grow into each other.
    for (int k = 0; k <= 7; ++k)
        addWire(wires, "Inputs1", k, "Outputs1", 8 + k);

    output["wires"] = std::move(wires);
    return true;
}
