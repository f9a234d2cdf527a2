/*
 * Streams a key as two words, SV id first; reading keeps that order.
 */
#include "users/AccessKey.h"

#include "values/OxaStream.h"

namespace Kst {

OxaStream& operator<<(OxaStream& stream, const AccessKey& key)
{
    stream.writeUWord(key.m_svId);
    stream.writeUWord(key.m_userId);
    return stream;
}

OxaStream& operator>>(OxaStream& stream, AccessKey& key)
{
    // Both words are read first, so a throwing read leaves the key unchanged.
    const UWord svId = stream.readUWord();
    const UWord userId = stream.readUWord();
    key.m_svId = svId;
    key.m_userId = userId;
    return stream;
}

} // namespace Kst
