#include "definitions/DAReferenceDefinition.h"

#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "objects/OxaObject.h"
#include "values/ObjectOutputHandler.h"
#include "values/OxaStream.h"

#include <sstream>

namespace Kst {

DAReferenceDefinition::DAReferenceDefinition() = default;

DAReferenceDefinition::DAReferenceDefinition(ULong id, ULong interfaceNumber, const OxaString& name,
                                             const OxaString& reference, bool referenceIsScript)
    : DeviceAbstractionDefinition(id, interfaceNumber, name), m_reference(reference),
      m_referenceIsScript(referenceIsScript)
{
}

DAReferenceDefinition::DAReferenceDefinition(ULong id, const OxaString& typeName, const OxaString& name,
                                             const OxaString& reference, bool referenceIsScript)
    : DeviceAbstractionDefinition(id, typeName, name), m_reference(reference),
      m_referenceIsScript(referenceIsScript)
{
}

DAReferenceDefinition::~DAReferenceDefinition() = default;

int DAReferenceDefinition::getType() const
{
    return MemberType::DAReference;
}

void DAReferenceDefinition::write(OxaStream& stream) const
{
    DeviceAbstractionDefinition::write(stream);
    stream.writeString(m_reference);
    stream.writeUByte(m_referenceIsScript ? 1 : 0);
}

void DAReferenceDefinition::read(OxaStream& stream)
{
    DeviceAbstractionDefinition::read(stream);
    stream.readString(m_reference);
    m_referenceIsScript = stream.readUByte() != 0;
}

} // namespace Kst
