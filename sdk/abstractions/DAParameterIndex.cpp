/*
 * Streams an index as two ULongs, x before y. The operators call the virtual write and read, so a
 * derived index is streamed by its own overrides.
 */
#include "abstractions/DAParameterIndex.h"

#include "values/OxaStream.h"

namespace Kst {

void DAParameterIndex::write(OxaStream& stream) const
{
    stream.writeULong(x);
    stream.writeULong(y);
}

void DAParameterIndex::read(OxaStream& stream)
{
    x = stream.readULong();
    y = stream.readULong();
}

OxaStream& operator<<(OxaStream& stream, const DAParameterIndex& index)
{
    index.write(stream);
    return stream;
}

OxaStream& operator>>(OxaStream& stream, DAParameterIndex& index)
{
    index.read(stream);
    return stream;
}

} // namespace Kst
