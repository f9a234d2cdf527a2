/*
 * Expands a nested object member and carries its class id and name through the stream. The
 * children expand between a begin and an end call to the structure, and it is the end call that
 * creates the object.
 */
#include "definitions/OxaObjectDefinition.h"

#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "values/OxaStream.h"

namespace Kst {

OxaObjectDefinition::OxaObjectDefinition() = default;

OxaObjectDefinition::OxaObjectDefinition(UWord classId, const OxaString& name)
    : m_classId(classId)
    , m_name(name)
{
}

OxaObjectDefinition::~OxaObjectDefinition() = default;

void OxaObjectDefinition::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    info.setPrefix(MemberInfo::Leaf, m_name);
    OxaString instanceName;
    info.composeName(instanceName);
    structure.createChildObject(true, instanceName, *this);
    // Levels set by the children land in this copy, while the leaf prefix set above stays in the
    // caller's info.
    MemberInfo childInfo(info);
    instantiateChildren(structure, ids, childInfo);
    structure.createChildObject(false, instanceName, *this);
}

int OxaObjectDefinition::getType() const
{
    return MemberType::ObjectDefinition;
}

void OxaObjectDefinition::write(OxaStream& stream) const
{
    writeBase(stream);
    stream.writeUWord(m_classId);
    stream.writeString(m_name);
}

void OxaObjectDefinition::read(OxaStream& stream)
{
    // The order has to match write(): base fields, class id, name.
    readBase(stream);
    m_classId = stream.readUWord();
    stream.readString(m_name);
}

} // namespace Kst
