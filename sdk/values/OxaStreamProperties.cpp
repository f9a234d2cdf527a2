/*
 * Keeps an id-to-value map that travels as a ULong marker followed by the serialized map. Writing
 * stamps the current version into the map first, while reading checks the version after loading. A
 * lookup of a missing id either reports it as absent or falls back to a default.
 */
#include "values/OxaStreamProperties.h"

#include "base/Exceptions.h"
#include "values/ContainerSerializers.h"

namespace Kst {

OxaStreamProperties::OxaStreamProperties() = default;

OxaStreamProperties::OxaStreamProperties(const PropertyMap& properties)
    : m_properties(properties)
{
}

OxaStreamProperties::~OxaStreamProperties() = default;

void OxaStreamProperties::write(OxaStream& stream)
{
    m_properties[OxaStream::PropertyFormatVersion] = OxaStream::CurrentFormatVersion;
    stream.writeULong(1);
    serializeMap(stream, m_properties);
}

void OxaStreamProperties::read(OxaStream& stream)
{
    // With a marker of 0 no map is read and m_properties stays as it was, so the version check
    // below judges the entries already held.
    const ULong marker = stream.readULong();
    if (marker != 0)
        deserializeMap(stream, m_properties);
    // An absent version answers PropertyAbsent and so fails too.
    if (get(OxaStream::PropertyFormatVersion) > OxaStream::CurrentFormatVersion)
        throw OxaStreamVersionException();
}

ULong OxaStreamProperties::get(ULong id) const
{
    auto it = m_properties.find(id);
    return it == m_properties.end() ? OxaStream::PropertyAbsent : it->second;
}

ULong OxaStreamProperties::getProperty(ULong id) const
{
    const ULong value = get(id);
    if (value != OxaStream::PropertyAbsent)
        return value;
    switch (id) {
    case OxaStream::PropertyFormatVersion:
        return OxaStream::CurrentFormatVersion;
    case OxaStream::PropertyStringEncoding:
        return 0;
    default:
        return OxaStream::PropertyAbsent;
    }
}

} // namespace Kst
