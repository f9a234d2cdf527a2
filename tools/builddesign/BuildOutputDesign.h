#pragma once

#include "objects/Wire.h"

#include <json/json.h>

#include <set>
#include <string>
#include <vector>

// Turns the output document of a configuration build into a design of the
// signal-chain virtual device (id 1, class 1111, "Preset"), the way the
// configuration object lays it out: one object instance per object of the
// build's object grids, in grid order (column by column, top to bottom),
// with the ids 10, 20, 30 and so on, its class by name, and its properties,
// attribute values and SV values given as texts.
//
// The design reader takes wires by port name only, so the build's explicit
// wires, which count ports, are handed out separately as wire records.
class BuildOutputDesign
{
public:
    // Objects named in leaveOut, and the wires that touch them, are not taken.
    explicit BuildOutputDesign(const Json::Value& output, std::set<std::string> leaveOut = {});

    // Object names of the grids in grid order, each once.
    const std::vector<std::string>& objects() const { return m_objects; }
    // The build output's entry of an object.
    const Json::Value& entry(const std::string& name) const { return m_output[name]; }

    // The design as XML text for the design reader.
    std::string xml() const;
    // The explicit wires, from an output port of one object to an input port
    // of another, for the VD instance of the parsed design.
    std::vector<Kst::Wire> wires() const;

    // A member value of the build output as the configuration object uses it:
    // texts as they are, numbers and booleans written out.
    static std::string valueText(const Json::Value& value);

private:
    const Json::Value& m_output;
    std::set<std::string> m_leaveOut;
    std::vector<std::string> m_objects;
};
