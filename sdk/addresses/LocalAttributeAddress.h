#pragma once

#include "addresses/LocalObjectAddress.h"
#include "values/OxaType.h"

namespace Kst {

class OxaStream;

// An attribute of an object inside one node.
class LocalAttributeAddress
{
public:
    LocalAttributeAddress()
        : m_attributeId(0)
    {
    }
    LocalAttributeAddress(UByte vdNumber, ULong objectId, UWord attributeId)
        : m_object(vdNumber, objectId)
        , m_attributeId(attributeId)
    {
    }
    LocalAttributeAddress(const LocalObjectAddress& object, UWord attributeId)
        : m_object(object)
        , m_attributeId(attributeId)
    {
    }

    const LocalObjectAddress& getObjectAddress() const { return m_object; }
    UByte getVdNumber() const { return m_object.getVdNumber(); }
    ULong getObjectId() const { return m_object.getObjectId(); }
    UWord getAttributeId() const { return m_attributeId; }
    void setObjectAddress(const LocalObjectAddress& object) { m_object = object; }
    void setAttributeId(UWord attributeId) { m_attributeId = attributeId; }

    bool operator==(const LocalAttributeAddress& other) const
    {
        return m_object == other.m_object && m_attributeId == other.m_attributeId;
    }
    bool operator!=(const LocalAttributeAddress& other) const { return !(*this == other); }
    bool operator<(const LocalAttributeAddress& other) const
    {
        if (m_object != other.m_object)
            return m_object < other.m_object;
        return m_attributeId < other.m_attributeId;
    }

private:
    LocalObjectAddress m_object;
    UWord m_attributeId;
};

// The member id travels before the object address.
OxaStream& operator<<(OxaStream& stream, const LocalAttributeAddress& address);
OxaStream& operator>>(OxaStream& stream, LocalAttributeAddress& address);

} // namespace Kst
