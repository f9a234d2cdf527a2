/*
 * Streams an object address as the device number followed by the object id.
 */
#include "addresses/LocalObjectAddress.h"

#include "addresses/NetObjectAddress.h"
#include "values/OxaStream.h"

namespace Kst {

LocalObjectAddress::LocalObjectAddress(const NetObjectAddress& address)
    : LocalObjectAddress(address.getObjectAddress())
{
}

OxaStream& operator<<(OxaStream& stream, const LocalObjectAddress& address)
{
    stream.writeUByte(address.getVdNumber());
    // The id is written unmasked, unlike in getPacked: 0x01000001 is kept whole here but packs as
    // 0x000001.
    stream.writeULong(address.getObjectId());
    return stream;
}

OxaStream& operator>>(OxaStream& stream, LocalObjectAddress& address)
{
    const UByte vdNumber = stream.readUByte();
    const ULong objectId = stream.readULong();
    address = LocalObjectAddress(vdNumber, objectId);
    return stream;
}

} // namespace Kst
