/*
 * Streams a state variable's address as the id word followed by the object address; both operators
 * must keep that order or stored addresses misread.
 */
#include "addresses/LocalSVAddress.h"

#include "values/OxaStream.h"

namespace Kst {

OxaStream& operator<<(OxaStream& stream, const LocalSVAddress& address)
{
    stream.writeUWord(address.getSvId());
    stream << address.getObjectAddress();
    return stream;
}

OxaStream& operator>>(OxaStream& stream, LocalSVAddress& address)
{
    const UWord svId = stream.readUWord();
    LocalObjectAddress object;
    stream >> object;
    address = LocalSVAddress(object, svId);
    return stream;
}

} // namespace Kst
