/*
 * Reads the grids of a build's output once, on construction, into a flat list of object names
 * without repeats, and writes the design from that list. The XML text takes classes and values
 * from the output document at the time of the call, and the wires are read from it separately. The
 * document is held by reference, so it must outlive the design object and stay unchanged. The set
 * of left out names applies to both results, so no wire refers to an object that was left out by
 * name.
 */
#include "BuildOutputDesign.h"

#include "parsers/XmlValueText.h"

#include <sstream>

namespace {

using Kst::xmlEscaped;

// Members of an object-valued member of an entry; nothing when it is not an object.
std::vector<std::string> memberNames(const Json::Value& entry, const char* member)
{
    // A missing member reads as null here, which gives an empty list. The type check matters
    // because getMemberNames fails on texts, numbers and arrays.
    const Json::Value& value = entry[member];
    return value.isObject() ? value.getMemberNames() : std::vector<std::string>();
}

} // namespace

BuildOutputDesign::BuildOutputDesign(const Json::Value& output, std::set<std::string> leaveOut)
    : m_output(output)
    , m_leaveOut(std::move(leaveOut))
{
    // The set only answers whether a name was met before; the vector keeps the order. Columns [A,
    // B] and [B, C] give A, B, C, so a repeated name stays at its first place.
    std::set<std::string> seen;
    for (const Json::Value& grid : output["gridsOA"]) {
        for (const Json::Value& column : grid["Map"]) {
            for (const Json::Value& cell : column) {
                const std::string name = cell.asString();
                if (!m_leaveOut.count(name) && seen.insert(name).second)
                    m_objects.push_back(name);
            }
        }
    }
}

std::string BuildOutputDesign::valueText(const Json::Value& value)
{
    if (value.isBool())
        return value.asBool() ? "true" : "false";
    // A real number without a fraction counts as integral, so 3.0 is written as "3". Values from
    // zero up take the unsigned branch, which covers the full 64-bit range, and negative ones the
    // signed branch.
    if (value.isIntegral())
        return value.isUInt64() ? std::to_string(value.asUInt64()) : std::to_string(value.asInt64());
    // Texts, fractions and null end here, null as an empty text. An array or object cannot be
    // converted and throws.
    return value.asString();
}

std::string BuildOutputDesign::xml() const
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        << "<Design Version=\"1\" Name=\"Build\">\n"
        << "  <Device Name=\"Build\">\n"
        << "    <VirtualDeviceInstance ID=\"1\" ClassID=\"1111\" Name=\"Preset\">\n";
    int id = 0;
    for (const std::string& name : m_objects) {
        const Json::Value& object = entry(name);
        id += 10;
        out << "      <ProcessingObjectInstance ID=\"" << id << "\" ClassName=\""
            << xmlEscaped(object["ClassName"].asString()) << "\" Name=\"" << xmlEscaped(name) << "\">\n";
        // Member names come back sorted, so the same build gives the same text. Names and values
        // are both escaped, as either may hold characters that XML reserves.
        for (const std::string& member : memberNames(object, "Properties"))
            out << "        <Property Name=\"" << xmlEscaped(member) << "\">"
                << xmlEscaped(valueText(object["Properties"][member])) << "</Property>\n";
        for (const std::string& member : memberNames(object, "Attributes"))
            out << "        <AttributeValue Name=\"" << xmlEscaped(member) << "\">"
                << xmlEscaped(valueText(object["Attributes"][member])) << "</AttributeValue>\n";
        for (const std::string& member : memberNames(object, "SVValues"))
            out << "        <SvValue Name=\"" << xmlEscaped(member) << "\" Value=\""
                << xmlEscaped(valueText(object["SVValues"][member])) << "\"/>\n";
        out << "      </ProcessingObjectInstance>\n";
    }
    out << "    </VirtualDeviceInstance>\n"
        << "  </Device>\n"
        << "</Design>\n";
    return out.str();
}

std::vector<Kst::Wire> BuildOutputDesign::wires() const
{
    std::vector<Kst::Wire> wires;
    // A wire is a pair of ends, each an object name and a port number. [["A", 1], ["B", 2]] runs
    // from output port 1 of A to input port 2 of B; the true and false flags tell the output end
    // from the input end.
    for (const Json::Value& wire : m_output["wires"]) {
        const std::string source = wire[0][0].asString();
        const std::string destination = wire[1][0].asString();
        if (m_leaveOut.count(source) || m_leaveOut.count(destination))
            continue;
        wires.emplace_back(Kst::OxaString(source), static_cast<Kst::ULong>(wire[0][1].asUInt()), true,
                           Kst::OxaString(destination), static_cast<Kst::ULong>(wire[1][1].asUInt()), false);
    }
    return wires;
}
