#include "definitions/InputDefinition.h"

#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "values/OxaStream.h"

namespace Kst {

InputDefinition::InputDefinition() = default;

InputDefinition::InputDefinition(const OxaString& name, ULong portType) : m_name(name), m_portType(portType) {}

InputDefinition::~InputDefinition() = default;

void InputDefinition::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    OxaString name;
    info.resolveReference(name, m_name);
    structure.createInput(true, name, *this);
    MemberInfo childInfo(info);
    instantiateChildren(structure, ids, childInfo);
    structure.createInput(false, name, *this);
}

int InputDefinition::getType() const
{
    return MemberType::Input;
}

void InputDefinition::write(OxaStream& stream) const
{
    writeBase(stream);
    stream.writeString(m_name);
    stream.writeULong(m_portType);
}

void InputDefinition::read(OxaStream& stream)
{
    readBase(stream);
    stream.readString(m_name);
    m_portType = stream.readULong();
}

} // namespace Kst
