/*
 * Stores a device design and gives it two outward forms, XML text for output and a binary record
 * that can be loaded again. The XML goes from the device through its virtual devices to their
 * direct objects and leaves out rights, wires and deeper children. The binary form covers every
 * member, and writeTo and readFrom must keep the same order.
 */
#include "parsers/DeviceDesign.h"

#include "parsers/XmlValueText.h"
#include "values/ContainerSerializers.h"
#include "values/OxaStream.h"

#include <string>

namespace Kst {

namespace {

// Places the values two spaces deeper than indent, so a VD at four spaces has its values at six. A
// key keeps its kind, ID or Name, and names and values are escaped because they land inside quoted
// attributes and element text.
void writeSvValues(std::ostream& stream, const std::string& indent, const OxaObjectSettings& settings)
{
    for (const auto& entry : settings.getSvValues()) {
        stream << indent << "  <StateVariableValue ";
        if (entry.first.isById())
            stream << "ID='" << entry.first.getId() << "'>";
        else
            stream << "Name='" << xmlEscaped(entry.first.getName()) << "'>";
        stream << xmlEscaped(entry.second.toString()) << "</StateVariableValue>\n";
    }
}

// Called with the VD's indent plus two, so the object stands at six spaces and its values at
// eight.
void writeObjectInstance(std::ostream& stream, const std::string& indent, const DesignObjectInstance& instance)
{
    stream << indent << "<ProcessingObjectInstance Name='" << xmlEscaped(instance.getName()) << "' ID='"
           << static_cast<ULong>(instance.getId()) << "' ClassID='" << static_cast<UWord>(instance.getClassId())
           << "'>\n";
    writeSvValues(stream, indent, instance.getSettings());
    stream << indent << "</ProcessingObjectInstance>\n";
}

} // namespace

DeviceDesign::DeviceDesign(UWord nodeAddress, const OxaString& name)
    : m_nodeAddress(nodeAddress)
    , m_name(name)
{
}

DeviceDesign::DeviceDesign(const DeviceDesign& other) = default;

DeviceDesign& DeviceDesign::operator=(const DeviceDesign& other) = default;

DeviceDesign::~DeviceDesign() = default;

DesignVDInstance& DeviceDesign::addInstance(UByte vdId, int classId, const OxaString& name,
                                            const OxaObjectSettings& settings)
{
    m_instances.emplace_back(vdId, classId, name, settings);
    return m_instances.back();
}

void DeviceDesign::write(std::ostream& stream) const
{
    stream << "<Design Version='1'>\n";
    stream << "  <Device Name='" << xmlEscaped(m_name) << "'>\n";
    const std::string indent = "    ";
    for (const DesignVDInstance& instance : m_instances) {
        // The cast to unsigned makes the VD id print as a number; a character type would be
        // streamed as a character, turning 65 into A.
        stream << indent << "<VirtualDeviceInstance Name='" << xmlEscaped(instance.getName()) << "' ID='"
               << static_cast<unsigned>(instance.getVdId()) << "' ClassID='"
               << static_cast<UWord>(instance.getClassId()) << "'>\n";
        writeSvValues(stream, indent, instance.getSettings());
        for (const DesignObjectInstance& child : instance.getChildren())
            writeObjectInstance(stream, indent + "  ", child);
        stream << indent << "</VirtualDeviceInstance>\n";
    }
    stream << "  </Device>\n";
    stream << "</Design>\n";
}

void DeviceDesign::writeTo(OxaStream& stream) const
{
    serializeList(stream, m_instances);
    stream << m_settings << m_source;
    stream.writeUByte(m_createMissing ? 1 : 0);
    stream.writeUWord(m_nodeAddress);
    stream << m_name;
    serializeVector(stream, m_wires);
}

void DeviceDesign::readFrom(OxaStream& stream)
{
    deserializeList(stream, m_instances);
    stream >> m_settings >> m_source;
    // Any non-zero byte counts as true, although writeTo produces only 0 or 1.
    m_createMissing = stream.readUByte() != 0;
    m_nodeAddress = stream.readUWord();
    stream >> m_name;
    deserializeVector(stream, m_wires);
}

OxaStream& operator<<(OxaStream& stream, const DeviceDesign& design)
{
    design.writeTo(stream);
    return stream;
}

OxaStream& operator>>(OxaStream& stream, DeviceDesign& design)
{
    design.readFrom(stream);
    return stream;
}

} // namespace Kst
