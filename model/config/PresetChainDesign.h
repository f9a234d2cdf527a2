#pragma once

#include <json/json.h>

#include <string>

namespace Kst {
class DeviceDesign;
class Node;
} // namespace Kst

// Lays out one object grid of a built configuration as a design of the
// signal-chain virtual device (id 1, class 1111, "Preset"): one object per
// grid cell in grid order with the ids 10, 20, 30 ..., its class by name (0
// when the name is not registered), its properties, attribute values and SV
// values as texts; every object after a DSP input and up to a DSP output
// wired from the column to its left, then the built configuration's own
// wires. Every wire must stay inside one DSP.
class PresetChainDesign
{
public:
    PresetChainDesign(const Json::Value& built, const Json::Value& gridMap);

    // Fills the design; false, with the failure text in failure, when a wire
    // would join objects of different DSPs or an object without one.
    bool build(Kst::DeviceDesign& design, std::string& failure) const;

    static int inputChannelCount(const Json::Value& attributes);
    static int outputChannelCount(const Json::Value& attributes);
    // What stands at a grid position: its class name, object name and outputs.
    static void gridObjectInfo(const Json::Value& built, const Json::Value& gridMap, Json::ArrayIndex column,
                               Json::ArrayIndex row, std::string& className, std::string& objectName, int& outputCount);
    // The object output that carries channel (counted over the outputs of the
    // column, top to bottom), looking further left while the column has too
    // few outputs; on success column is where it was found and channel its port.
    static bool findSourceChannel(const Json::Value& built, const Json::Value& gridMap, std::string& sourceName,
                                  int& column, int& channel);
    static bool getObjectProperty(const Json::Value& built, const std::string& object, const std::string& property,
                                  std::string& value);
    // False, with the failure text replacing result, when the two objects do
    // not run on one DSP.
    static bool checkSameDsp(const Json::Value& built, const std::string& source, const std::string& destination,
                             Json::Value& result);
    // Texts as they are; numbers and booleans written out.
    static std::string valueText(const Json::Value& value);

private:
    const Json::Value& m_built;
    const Json::Value& m_map;
};

// Throws the object model's error for the first object of the design whose
// class has no structure, so a chain that cannot be made is refused before
// the old one goes.
void checkClassesKnown(const Kst::DeviceDesign& design);

// Removes every processing object of virtual device 1 and rebuilds the
// virtual device itself; nothing when the node has none.
void clearPresetVd(Kst::Node& node);
