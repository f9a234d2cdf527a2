/*
 * Extends the object instance record with a virtual device id and fixes the object id at 0.
 * Because write and read hide the base versions and are not virtual, the static type decides which
 * form is streamed; through a base reference the VD id is left out.
 */
#include "parsers/DesignVDInstance.h"

#include "values/OxaStream.h"

namespace Kst {

DesignVDInstance::DesignVDInstance() = default;

DesignVDInstance::DesignVDInstance(UByte vdId, int classId, const OxaString& name, const OxaObjectSettings& settings)
    : DesignObjectInstance(0, classId, name, settings)
    , m_vdId(vdId)
{
}

void DesignVDInstance::write(OxaStream& stream) const
{
    DesignObjectInstance::write(stream);
    stream.writeUByte(m_vdId);
}

void DesignVDInstance::read(OxaStream& stream)
{
    DesignObjectInstance::read(stream);
    m_vdId = stream.readUByte();
}

OxaStream& operator<<(OxaStream& stream, const DesignVDInstance& instance)
{
    instance.write(stream);
    return stream;
}

OxaStream& operator>>(OxaStream& stream, DesignVDInstance& instance)
{
    instance.read(stream);
    return stream;
}

} // namespace Kst
