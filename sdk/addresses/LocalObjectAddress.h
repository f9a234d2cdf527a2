#pragma once

#include "values/OxaType.h"

namespace Kst {

class NetObjectAddress;
class OxaStream;

// An object inside one node: virtual device number and object id (0 is the VD itself).
class LocalObjectAddress
{
public:
    LocalObjectAddress()
        : m_vdNumber(0)
        , m_objectId(0)
    {
    }
    LocalObjectAddress(UByte vdNumber, ULong objectId)
        : m_vdNumber(vdNumber)
        , m_objectId(objectId)
    {
    }
    // Packed form: VD number in the top 8 bits, object id in the low 24 bits.
    explicit LocalObjectAddress(ULong packed)
        : m_vdNumber(static_cast<UByte>(packed >> 24))
        , m_objectId(packed & 0x00FFFFFFu)
    {
    }
    LocalObjectAddress(const NetObjectAddress& address);

    UByte getVdNumber() const { return m_vdNumber; }
    ULong getObjectId() const { return m_objectId; }
    void setVdNumber(UByte vdNumber) { m_vdNumber = vdNumber; }
    void setObjectId(ULong objectId) { m_objectId = objectId; }
    // Only the low 24 bits of the object id fit the packed form.
    ULong getPacked() const { return (ULong(m_vdNumber) << 24) | (m_objectId & 0x00FFFFFFu); }

    bool operator==(const LocalObjectAddress& other) const
    {
        return m_vdNumber == other.m_vdNumber && m_objectId == other.m_objectId;
    }
    bool operator!=(const LocalObjectAddress& other) const { return !(*this == other); }
    bool operator<(const LocalObjectAddress& other) const
    {
        if (m_vdNumber != other.m_vdNumber)
            return m_vdNumber < other.m_vdNumber;
        return m_objectId < other.m_objectId;
    }

private:
    UByte m_vdNumber;
    ULong m_objectId;
};

OxaStream& operator<<(OxaStream& stream, const LocalObjectAddress& address);
OxaStream& operator>>(OxaStream& stream, LocalObjectAddress& address);

} // namespace Kst
