#pragma once

#include <json/json.h>

#include <string>

class BuilderLayout;

// The second half of a build: the screen grids, the object arrangement and
// the explicit wires, all from the column layout of the first half.
class BuilderWiring
{
public:
    explicit BuilderWiring(const BuilderLayout& layout)
        : m_layout(layout)
    {
    }

    static bool addWire(Json::Value& wires, const std::string& source, int sourceOutput, const std::string& destination,
                        int destinationInput);
    static void appendGridCell(Json::Value& row, const std::string& name);
    static void appendColumnRow(Json::Value& row, const Json::Value& layoutList, bool keepEmptyAndLinked);

    bool buildGridsDisplay(Json::Value& grids, bool viraRi) const;
    bool buildGridsOA(Json::Value& grids, bool viraRi) const;
    bool buildWires(Json::Value& output, bool viraRi) const;

private:
    const BuilderLayout& m_layout;
};
