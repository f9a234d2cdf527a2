#pragma once

#include "addresses/LocalObjectAddress.h"
#include "values/OxaType.h"

namespace Kst {

class OxaStream;

// A state variable of an object inside one node.
class LocalSVAddress
{
public:
    LocalSVAddress()
        : m_svId(0)
    {
    }
    LocalSVAddress(UByte vdNumber, ULong objectId, UWord svId)
        : m_object(vdNumber, objectId)
        , m_svId(svId)
    {
    }
    LocalSVAddress(const LocalObjectAddress& object, UWord svId)
        : m_object(object)
        , m_svId(svId)
    {
    }

    const LocalObjectAddress& getObjectAddress() const { return m_object; }
    UByte getVdNumber() const { return m_object.getVdNumber(); }
    ULong getObjectId() const { return m_object.getObjectId(); }
    UWord getSvId() const { return m_svId; }
    void setObjectAddress(const LocalObjectAddress& object) { m_object = object; }
    void setSvId(UWord svId) { m_svId = svId; }

    bool operator==(const LocalSVAddress& other) const { return m_object == other.m_object && m_svId == other.m_svId; }
    bool operator!=(const LocalSVAddress& other) const { return !(*this == other); }
    bool operator<(const LocalSVAddress& other) const
    {
        if (m_object != other.m_object)
            return m_object < other.m_object;
        return m_svId < other.m_svId;
    }

private:
    LocalObjectAddress m_object;
    UWord m_svId;
};

// The member id travels before the object address.
OxaStream& operator<<(OxaStream& stream, const LocalSVAddress& address);
OxaStream& operator>>(OxaStream& stream, LocalSVAddress& address);

} // namespace Kst
