/*
 * Streams an attribute address as the attribute id followed by the object address.
 */
#include "addresses/LocalAttributeAddress.h"

#include "values/OxaStream.h"

namespace Kst {

OxaStream& operator<<(OxaStream& stream, const LocalAttributeAddress& address)
{
    stream.writeUWord(address.getAttributeId());
    stream << address.getObjectAddress();
    return stream;
}

OxaStream& operator>>(OxaStream& stream, LocalAttributeAddress& address)
{
    // Both parts are read into locals first, so an exception midway leaves the target address
    // unchanged.
    const UWord attributeId = stream.readUWord();
    LocalObjectAddress object;
    stream >> object;
    address = LocalAttributeAddress(object, attributeId);
    return stream;
}

} // namespace Kst
