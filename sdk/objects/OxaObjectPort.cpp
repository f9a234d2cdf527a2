/*
 * Holds a port's name, label, type, properties and SVs, and moves them to and from a stream. write
 * and read must keep the same field order, with read leaving out fields that older format versions
 * lack. The definition is only pointed to, never owned, so it has to outlive the port and its
 * copies; in a stream it is represented by its index.
 */
#include "objects/OxaObjectPort.h"

#include "base/Exceptions.h"
#include "definitions/DefinitionBase.h"
#include "definitions/OxaObjectStructureBase.h"
#include "definitions/StructureMember.h"
#include "values/OxaStream.h"

namespace Kst {

OxaObjectPort::OxaObjectPort(const OxaString& name, ULong type, StructureMember* definition)
    : m_name(name)
    , m_label(name)
    , m_type(type)
    , m_definition(definition)
{
}

OxaObjectPort::OxaObjectPort(StructureMember* definition)
    : m_type(0)
    , m_definition(definition)
{
}

void OxaObjectPort::write(OxaStream& stream) const
{
    stream.writeString(m_name);
    stream.writeString(m_label);
    stream.writeULong(m_type);
    // A definition that is not a DefinitionBase has no index to write, so it is stored as absent
    // and reads back as null.
    const DefinitionBase* definition = dynamic_cast<const DefinitionBase*>(m_definition);
    stream.writeByte(definition ? 1 : 0);
    if (definition)
        stream.writeULong(static_cast<ULong>(definition->getIndex()));
    stream.writeULong(static_cast<ULong>(m_svs.size()));
    for (const auto& entry : m_svs) {
        stream.writeUWord(entry.first);
        stream.writeUWord(entry.second);
    }
    writePropertyMap(stream, m_properties);
}

void OxaObjectPort::read(OxaStream& stream, OxaObjectStructureBase& structure)
{
    const ULong version = stream.getProperty(OxaStream::PropertyFormatVersion);
    stream.readString(m_name);
    // Each later field has its own threshold. A version 6 stream has the label but neither SVs nor
    // properties, version 7 adds the SVs and version 8 the properties.
    if (version > 5)
        stream.readString(m_label);
    m_type = stream.readULong();
    m_definition = nullptr;
    if (stream.readByte() != 0) {
        const int index = static_cast<int>(stream.readULong());
        StructureMember* root = dynamic_cast<StructureMember*>(&structure);
        m_definition = root ? root->findByIndex(index) : nullptr;
        // Name and type have already been replaced at this point, so a port whose read has thrown
        // should not be used further.
        if (!m_definition)
            throw KstException("Serialization error : Port definition not found.");
    }
    m_svs.clear();
    if (version > 6) {
        const ULong count = stream.readULong();
        for (ULong i = 0; i < count; ++i) {
            const UWord svId = stream.readUWord();
            const UWord lawId = stream.readUWord();
            m_svs.emplace_back(svId, lawId);
        }
    }
    m_properties.clear();
    if (version > 7)
        readPropertyMap(stream, m_properties);
}

void OxaObjectPort::setProperty(const OxaString& name, const OxaValue& value)
{
    m_properties[name] = value;
}

void OxaObjectPort::setProperties(const PropertyMap& properties)
{
    // Merges into the own values: names absent from the argument keep what they had.
    for (const auto& entry : properties)
        setProperty(entry.first, entry.second);
}

OxaValue OxaObjectPort::getProperty(const OxaString& name, const OxaValue& fallback) const
{
    auto found = m_properties.find(name);
    if (found != m_properties.end())
        return found->second;
    if (m_definition)
        return m_definition->findVariable(name, fallback);
    return fallback;
}

void OxaObjectPort::getProperties(PropertyMap& target) const
{
    if (m_definition)
        target = m_definition->getVariables();
    else
        target.clear();
    for (const auto& entry : m_properties)
        target.insert(entry);
}

void OxaObjectPort::addSv(UWord svId, UWord lawId)
{
    for (const auto& entry : m_svs) {
        // Only the law id has to be unique. After (12, 1), adding (12, 2) works, while (13, 1)
        // throws with 13, the SV that was refused.
        if (entry.second == lawId)
            throw DuplicateSVException(svId);
    }
    m_svs.emplace_back(svId, lawId);
}

UWord OxaObjectPort::getSvIdForLaw(UWord lawId) const
{
    for (const auto& entry : m_svs) {
        if (entry.second == lawId)
            return entry.first;
    }
    throw BadSVException(lawId);
}

} // namespace Kst
