#pragma once

#include "addresses/LocalObjectAddress.h"
#include "values/OxaType.h"

namespace Kst {

class OxaStream;

// The member id travels before the object address; a failed read changes nothing.
void writeMemberAddress(OxaStream& stream, UWord memberId, const LocalObjectAddress& object);
void writeMemberAddress(OxaStream& stream, ULong memberId, const LocalObjectAddress& object);
void readMemberAddress(OxaStream& stream, UWord& memberId, LocalObjectAddress& object);
void readMemberAddress(OxaStream& stream, ULong& memberId, LocalObjectAddress& object);

// A member (state variable, attribute, DA parameter) of an object inside one
// node. Derived is the address class itself, so that addresses of different
// member kinds never compare with each other.
template <typename Derived, typename Id>
class LocalMemberAddress
{
public:
    LocalMemberAddress()
        : m_memberId(0)
    {
    }
    LocalMemberAddress(UByte vdNumber, ULong objectId, Id memberId)
        : m_object(vdNumber, objectId)
        , m_memberId(memberId)
    {
    }
    LocalMemberAddress(const LocalObjectAddress& object, Id memberId)
        : m_object(object)
        , m_memberId(memberId)
    {
    }

    const LocalObjectAddress& getObjectAddress() const { return m_object; }
    UByte getVdNumber() const { return m_object.getVdNumber(); }
    ULong getObjectId() const { return m_object.getObjectId(); }
    void setObjectAddress(const LocalObjectAddress& object) { m_object = object; }

    bool operator==(const Derived& other) const { return m_object == other.m_object && m_memberId == other.m_memberId; }
    bool operator!=(const Derived& other) const { return !(*this == other); }
    bool operator<(const Derived& other) const
    {
        if (m_object != other.m_object)
            return m_object < other.m_object;
        return m_memberId < other.m_memberId;
    }

    friend OxaStream& operator<<(OxaStream& stream, const Derived& address)
    {
        const LocalMemberAddress& self = address;
        writeMemberAddress(stream, self.m_memberId, self.m_object);
        return stream;
    }
    friend OxaStream& operator>>(OxaStream& stream, Derived& address)
    {
        LocalMemberAddress& self = address;
        readMemberAddress(stream, self.m_memberId, self.m_object);
        return stream;
    }

protected:
    Id memberId() const { return m_memberId; }
    void setMemberId(Id memberId) { m_memberId = memberId; }

private:
    LocalObjectAddress m_object;
    Id m_memberId;
};

} // namespace Kst
