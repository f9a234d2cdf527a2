/*
 * Pairs two ids into a small value for use as a map key. Equality and order both look at the two
 * ids, so a map treats keys as the same only when both match.
 */
#pragma once

#include "values/OxaType.h"

namespace Kst {

class OxaStream;

// Key of a per-SV right: (SV id, user id), ordered by user id, then SV id.
class AccessKey
{
public:
    AccessKey()
        : m_svId(0)
        , m_userId(0)
    {
    }
    // Both ids have the same type, so the compiler accepts them swapped; the SV id goes first.
    AccessKey(UWord svId, UWord userId)
        : m_svId(svId)
        , m_userId(userId)
    {
    }

    UWord getSvId() const { return m_svId; }
    UWord getUserId() const { return m_userId; }

    bool operator==(const AccessKey& other) const { return m_svId == other.m_svId && m_userId == other.m_userId; }
    bool operator!=(const AccessKey& other) const { return !(*this == other); }
    // One user's keys lie together: (SV 9, user 2) sorts before (SV 1, user 3).
    bool operator<(const AccessKey& other) const
    {
        if (m_userId != other.m_userId)
            return m_userId < other.m_userId;
        return m_svId < other.m_svId;
    }

    friend OxaStream& operator<<(OxaStream& stream, const AccessKey& key);
    friend OxaStream& operator>>(OxaStream& stream, AccessKey& key);

private:
    UWord m_svId;
    UWord m_userId;
};

OxaStream& operator<<(OxaStream& stream, const AccessKey& key);
OxaStream& operator>>(OxaStream& stream, AccessKey& key);

} // namespace Kst
