/*
 * Holds one node of a design's object tree, with its starting settings, nested children and wires,
 * and moves it to and from a binary stream. Rights set here go into the stored settings and not to
 * a live object. The stream operators forward to write and read, which must handle the same fields
 * in the same order because the record carries no field tags.
 */
#include "parsers/DesignObjectInstance.h"

#include "base/NestingGuard.h"
#include "base/ReaderLimits.h"
#include "values/ContainerSerializers.h"
#include "values/OxaStream.h"

namespace Kst {

DesignObjectInstance::DesignObjectInstance() = default;

DesignObjectInstance::DesignObjectInstance(int id, int classId, const OxaString& name,
                                           const OxaObjectSettings& settings)
    : m_id(id)
    , m_classId(classId)
    , m_name(name)
    , m_settings(settings)
{
}

DesignObjectInstance& DesignObjectInstance::addChild(int id, int classId, const OxaString& name,
                                                     const OxaObjectSettings& settings)
{
    m_children.emplace_back(id, classId, name, settings);
    return m_children.back();
}

void DesignObjectInstance::addWire(const Wire& wire)
{
    m_wires.push_back(wire);
}

void DesignObjectInstance::setUserRights(const OxaString& userName, ULong rights)
{
    m_settings.setUserRights(userName, rights);
}

void DesignObjectInstance::setUserSvRights(const OxaString& userName, UWord svId, ULong rights)
{
    m_settings.setUserSvRights(userName, svId, rights);
}

void DesignObjectInstance::setUserSvRights(const OxaString& userName, const OxaString& svName, ULong rights)
{
    m_settings.setUserSvRights(userName, svName, rights);
}

void DesignObjectInstance::write(OxaStream& stream) const
{
    stream.writeULong(static_cast<ULong>(m_id));
    // Narrowed to UWord, so a class id must fit that type to come back unchanged from read.
    stream.writeUWord(static_cast<UWord>(m_classId));
    stream << m_name << m_settings << m_location;
    serializeList(stream, m_children);
    serializeVector(stream, m_wires);
}

void DesignObjectInstance::read(OxaStream& stream)
{
    // Instances of a record open around the one being read, on this thread.
    static thread_local int depth = 0;
    // The static counter is shared by the nested calls that reading children leads to, so it
    // follows how deep the record is nested and not how many instances it holds.
    const NestingGuard nesting(depth, ReaderLimits::MaxNesting, "Object instances");
    m_id = static_cast<int>(stream.readULong());
    m_classId = stream.readUWord();
    stream >> m_name >> m_settings >> m_location;
    deserializeList(stream, m_children);
    deserializeVector(stream, m_wires);
}

OxaStream& operator<<(OxaStream& stream, const DesignObjectInstance& instance)
{
    instance.write(stream);
    return stream;
}

OxaStream& operator>>(OxaStream& stream, DesignObjectInstance& instance)
{
    instance.read(stream);
    return stream;
}

} // namespace Kst
