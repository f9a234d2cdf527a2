#include "definitions/OutputDefinition.h"

#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "values/OxaStream.h"

namespace Kst {

OutputDefinition::OutputDefinition() = default;

OutputDefinition::OutputDefinition(const OxaString& name, ULong portType) : m_name(name), m_portType(portType) {}

OutputDefinition::~OutputDefinition() = default;

void OutputDefinition::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    OxaString name;
    info.resolveReference(name, m_name);
    structure.createOutput(true, name, *this);
    MemberInfo childInfo(info);
    instantiateChildren(structure, ids, childInfo);
    structure.createOutput(false, name, *this);
}

int OutputDefinition::getType() const
{
    return MemberType::Output;
}

void OutputDefinition::write(OxaStream& stream) const
{
    writeBase(stream);
    stream.writeString(m_name);
    stream.writeULong(m_portType);
}

void OutputDefinition::read(OxaStream& stream)
{
    readBase(stream);
    stream.readString(m_name);
    m_portType = stream.readULong();
}

} // namespace Kst
