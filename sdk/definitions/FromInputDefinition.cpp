#include "definitions/FromInputDefinition.h"

#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "values/OxaStream.h"

#include <string>

namespace Kst {

FromInputDefinition::FromInputDefinition() = default;

FromInputDefinition::FromInputDefinition(const OxaString& name, ULong portType) : m_name(name), m_portType(portType) {}

FromInputDefinition::~FromInputDefinition() = default;

void FromInputDefinition::instantiate(OxaObjectStructure& structure, MemberIds, MemberInfo& info, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    OxaString name;
    info.resolveReference(name, m_name);
    structure.addFromInput(name, *this);
}

int FromInputDefinition::getType() const
{
    return MemberType::FromInput;
}

OxaString FromInputDefinition::describe(const OxaString& text, const DAParameterIndex&) const
{
    return "From input : " + text + " Type : " + std::to_string(m_portType);
}

void FromInputDefinition::write(OxaStream& stream) const
{
    writeBase(stream);
    stream.writeString(m_name);
    stream.writeULong(m_portType);
}

void FromInputDefinition::read(OxaStream& stream)
{
    readBase(stream);
    stream.readString(m_name);
    m_portType = stream.readULong();
}

} // namespace Kst
