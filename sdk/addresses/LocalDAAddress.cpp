/*
 * Streams a parameter address as the ULong parameter id followed by the object address.
 */
#include "addresses/LocalDAAddress.h"

#include "values/OxaStream.h"

namespace Kst {

OxaStream& operator<<(OxaStream& stream, const LocalDAAddress& address)
{
    stream.writeULong(address.getParameterId());
    stream << address.getObjectAddress();
    return stream;
}

OxaStream& operator>>(OxaStream& stream, LocalDAAddress& address)
{
    const ULong parameterId = stream.readULong();
    LocalObjectAddress object;
    stream >> object;
    // Assigned only after both reads are done, so an exception leaves the old address whole.
    address = LocalDAAddress(object, parameterId);
    return stream;
}

} // namespace Kst
