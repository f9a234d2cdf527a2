#pragma once

#include "parsers/DesignObjectInstance.h"

namespace Kst {

// A virtual device of a design: an instance with object id 0 and a VD id.
class DesignVDInstance : public DesignObjectInstance
{
public:
    DesignVDInstance();
    DesignVDInstance(UByte vdId, int classId, const OxaString& name, const OxaObjectSettings& settings);

    UByte getVdId() const { return m_vdId; }

    // The object instance form followed by the VD id.
    void write(OxaStream& stream) const;
    void read(OxaStream& stream);

private:
    UByte m_vdId = 0;
};

OxaStream& operator<<(OxaStream& stream, const DesignVDInstance& instance);
OxaStream& operator>>(OxaStream& stream, DesignVDInstance& instance);

} // namespace Kst
