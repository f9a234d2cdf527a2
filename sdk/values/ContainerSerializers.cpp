/*
 * Gives property maps and containers of strings and values ready-made stream functions over the
 * header's templates. Vectors and lists share one form, so what was written from a vector can be
 * read into a list of the same element type.
 */
#include "values/ContainerSerializers.h"

namespace Kst {

// Keys go out in map order, so the order of insertion does not show in the stream.
void writePropertyMap(OxaStream& stream, const PropertyMap& properties)
{
    serializeMap(stream, properties);
}

// Existing properties are dropped, not merged.
void readPropertyMap(OxaStream& stream, PropertyMap& properties)
{
    deserializeMap(stream, properties);
}

OxaStream& operator<<(OxaStream& stream, const std::vector<OxaString>& values)
{
    serializeVector(stream, values);
    return stream;
}

OxaStream& operator>>(OxaStream& stream, std::vector<OxaString>& values)
{
    deserializeVector(stream, values);
    return stream;
}

OxaStream& operator<<(OxaStream& stream, const std::list<OxaString>& values)
{
    serializeList(stream, values);
    return stream;
}

OxaStream& operator>>(OxaStream& stream, std::list<OxaString>& values)
{
    deserializeList(stream, values);
    return stream;
}

OxaStream& operator<<(OxaStream& stream, const std::vector<OxaValue>& values)
{
    serializeVector(stream, values);
    return stream;
}

OxaStream& operator>>(OxaStream& stream, std::vector<OxaValue>& values)
{
    deserializeVector(stream, values);
    return stream;
}

OxaStream& operator<<(OxaStream& stream, const std::list<OxaValue>& values)
{
    serializeList(stream, values);
    return stream;
}

// An empty list is just a count of 0, and reading it empties the target.
OxaStream& operator>>(OxaStream& stream, std::list<OxaValue>& values)
{
    deserializeList(stream, values);
    return stream;
}

} // namespace Kst
