/*
 * Streams the member id and object address for the member address template, with one overload pair
 * per id width. The id type picks the overload, so writer and reader must use the same type.
 */
#include "addresses/LocalMemberAddress.h"

#include "values/OxaStream.h"

namespace Kst {

void writeMemberAddress(OxaStream& stream, UWord memberId, const LocalObjectAddress& object)
{
    stream.writeUWord(memberId);
    stream << object;
}

void writeMemberAddress(OxaStream& stream, ULong memberId, const LocalObjectAddress& object)
{
    stream.writeULong(memberId);
    stream << object;
}

void readMemberAddress(OxaStream& stream, UWord& memberId, LocalObjectAddress& object)
{
    const UWord id = stream.readUWord();
    LocalObjectAddress read;
    stream >> read;
    // The outputs are set together after the last read, so they never mix old and new parts.
    memberId = id;
    object = read;
}

void readMemberAddress(OxaStream& stream, ULong& memberId, LocalObjectAddress& object)
{
    const ULong id = stream.readULong();
    LocalObjectAddress read;
    stream >> read;
    memberId = id;
    object = read;
}

} // namespace Kst
