#include "definitions/ToOutputDefinition.h"

#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "values/OxaStream.h"

#include <string>

namespace Kst {

ToOutputDefinition::ToOutputDefinition() = default;

ToOutputDefinition::ToOutputDefinition(const OxaString& name, ULong portType) : m_name(name), m_portType(portType) {}

ToOutputDefinition::~ToOutputDefinition() = default;

void ToOutputDefinition::instantiate(OxaObjectStructure& structure, MemberIds, MemberInfo& info, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    OxaString name;
    info.resolveReference(name, m_name);
    structure.addToOutput(name, *this);
}

int ToOutputDefinition::getType() const
{
    return MemberType::ToOutput;
}

OxaString ToOutputDefinition::describe(const OxaString& text, const DAParameterIndex&) const
{
    return "To output : " + text + " Type : " + std::to_string(m_portType);
}

void ToOutputDefinition::write(OxaStream& stream) const
{
    writeBase(stream);
    stream.writeString(m_name);
    stream.writeULong(m_portType);
}

void ToOutputDefinition::read(OxaStream& stream)
{
    readBase(stream);
    stream.readString(m_name);
    m_portType = stream.readULong();
}

} // namespace Kst
