#pragma once

#include "addresses/LocalObjectAddress.h"
#include "values/OxaType.h"

namespace Kst {

class OxaStream;

// A device-abstraction parameter of an object inside one node.
class LocalDAAddress
{
public:
    LocalDAAddress()
        : m_parameterId(0)
    {
    }
    LocalDAAddress(UByte vdNumber, ULong objectId, ULong parameterId)
        : m_object(vdNumber, objectId)
        , m_parameterId(parameterId)
    {
    }
    LocalDAAddress(const LocalObjectAddress& object, ULong parameterId)
        : m_object(object)
        , m_parameterId(parameterId)
    {
    }

    const LocalObjectAddress& getObjectAddress() const { return m_object; }
    UByte getVdNumber() const { return m_object.getVdNumber(); }
    ULong getObjectId() const { return m_object.getObjectId(); }
    ULong getParameterId() const { return m_parameterId; }
    void setObjectAddress(const LocalObjectAddress& object) { m_object = object; }
    void setParameterId(ULong parameterId) { m_parameterId = parameterId; }

    bool operator==(const LocalDAAddress& other) const
    {
        return m_object == other.m_object && m_parameterId == other.m_parameterId;
    }
    bool operator!=(const LocalDAAddress& other) const { return !(*this == other); }
    bool operator<(const LocalDAAddress& other) const
    {
        if (m_object != other.m_object)
            return m_object < other.m_object;
        return m_parameterId < other.m_parameterId;
    }

private:
    LocalObjectAddress m_object;
    ULong m_parameterId;
};

// The member id travels before the object address.
OxaStream& operator<<(OxaStream& stream, const LocalDAAddress& address);
OxaStream& operator>>(OxaStream& stream, LocalDAAddress& address);

} // namespace Kst
