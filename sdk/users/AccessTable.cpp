/*
 * Answers rights queries from a vector indexed by user id, for the object, and a map of SV entries
 * on top of it. A query returns those bits of the mask that are granted, and an unknown user or SV
 * adds none. Setters create the missing slot or entry; queries leave the table as it is.
 */
#include "users/AccessTable.h"

#include "values/ContainerSerializers.h"

namespace Kst {

AccessTable::AccessTable()
    : m_objectRights{0u, 0xFFFFFFFFu}
{
}

ULong AccessTable::getObjectRights(UWord userId, ULong mask) const
{
    if (userId >= m_objectRights.size())
        return 0;
    return mask & m_objectRights[userId];
}

ULong AccessTable::getSvRights(UWord userId, UWord svId, ULong mask) const
{
    const ULong objectRights = getObjectRights(userId, mask);
    // Everything asked for is already granted, so an SV entry could add nothing.
    if (objectRights == mask)
        return mask;
    auto it = m_svRights.find(AccessKey(svId, userId));
    if (it == m_svRights.end())
        return objectRights;
    // With mask 0x30000, object rights 0x10000 and an SV entry of 0x20000, the answer is 0x30000.
    return mask & (objectRights | it->second);
}

void AccessTable::growTo(UWord userId)
{
    // User 5 in a table of two slots grows it to six; the slots between start without rights.
    if (userId >= m_objectRights.size())
        m_objectRights.resize(std::size_t(userId) + 1, 0u);
}

void AccessTable::setObjectRights(UWord userId, ULong rights)
{
    growTo(userId);
    m_objectRights[userId] = rights;
}

void AccessTable::setSvRights(UWord userId, UWord svId, ULong rights)
{
    m_svRights[AccessKey(svId, userId)] = rights;
}

void AccessTable::modifyObjectRights(UWord userId, ULong add, ULong remove)
{
    growTo(userId);
    // Removal comes last, so a bit in both add and remove ends up cleared.
    m_objectRights[userId] = (m_objectRights[userId] | add) & ~remove;
}

void AccessTable::modifySvRights(UWord userId, UWord svId, ULong add, ULong remove)
{
    ULong& entry = m_svRights[AccessKey(svId, userId)];
    entry = (entry | add) & ~remove;
}

void AccessTable::removeUser(UWord userId)
{
    // The slot is zeroed, not erased, because erasing would shift later users onto other ids.
    if (userId < m_objectRights.size())
        m_objectRights[userId] = 0;
    for (auto it = m_svRights.begin(); it != m_svRights.end();) {
        if (it->first.getUserId() == userId)
            it = m_svRights.erase(it);
        else
            ++it;
    }
}

void AccessTable::write(OxaStream& stream) const
{
    serializeVector(stream, m_objectRights);
    serializeMap(stream, m_svRights);
}

void AccessTable::read(OxaStream& stream)
{
    deserializeVector(stream, m_objectRights);
    deserializeMap(stream, m_svRights);
}

} // namespace Kst
