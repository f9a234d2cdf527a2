/*
 * Creates a device abstraction in the object structure and expands its children between an opening
 * and a closing createDA call. The ID is the group base plus the definition's own ID, and the name
 * is composed with the group prefixes. The definition also exposes its ID as a variable and
 * streams its fields.
 */
#include "definitions/DeviceAbstractionDefinition.h"

#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "values/OxaStream.h"

namespace Kst {

namespace {

const char* const IdVariable = "id";

} // namespace

DeviceAbstractionDefinition::DeviceAbstractionDefinition() = default;

DeviceAbstractionDefinition::DeviceAbstractionDefinition(ULong id, ULong interfaceNumber, const OxaString& name)
    : m_id(id)
    , m_interfaceNumber(interfaceNumber)
    , m_name(name)
{
}

DeviceAbstractionDefinition::DeviceAbstractionDefinition(ULong id, const OxaString& typeName, const OxaString& name)
    : m_id(id)
    , m_name(name)
    , m_typeName(typeName)
{
}

DeviceAbstractionDefinition::~DeviceAbstractionDefinition() = default;

OxaValue DeviceAbstractionDefinition::getVariable(const OxaString& name)
{
    // Yields the ID as defined, without the group base: with m_id 3 and a base of 200 it is 3, not
    // 203.
    if (name == IdVariable)
        return OxaValue(m_id);
    return StructureMember::getVariable(name);
}

bool DeviceAbstractionDefinition::hasVariable(const OxaString& name)
{
    return name == IdVariable;
}

ULong DeviceAbstractionDefinition::instanceId(const MemberIds& ids) const
{
    // A base of 200 and m_id 3 give instance 203.
    return ULong(ids.daIdBase) + m_id;
}

OxaString DeviceAbstractionDefinition::composeInstanceName(MemberInfo& info) const
{
    // Changes the caller's info: the leaf prefix stays set after the return.
    info.setPrefix(MemberInfo::Leaf, m_name);
    OxaString name;
    info.composeName(name);
    return name;
}

void DeviceAbstractionDefinition::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info,
                                              bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    const int daId = static_cast<int>(instanceId(ids));
    const OxaString name = composeInstanceName(info);
    structure.createDA(true, daId, name, *this);
    // Children get a copy, so prefixes they set do not reach the caller's info.
    MemberInfo childInfo(info);
    instantiateChildren(structure, ids, childInfo);
    // Closes the abstraction with the same ID and name the opening call used.
    structure.createDA(false, daId, name, *this);
}

int DeviceAbstractionDefinition::getType() const
{
    return MemberType::DeviceAbstraction;
}

void DeviceAbstractionDefinition::write(OxaStream& stream) const
{
    writeBase(stream);
    stream.writeULong(m_id);
    // The constructors set either the interface number or the type name, but both are written, so
    // the layout does not depend on which was given.
    stream.writeULong(m_interfaceNumber);
    stream.writeString(m_name);
    stream.writeString(m_typeName);
}

void DeviceAbstractionDefinition::read(OxaStream& stream)
{
    readBase(stream);
    m_id = stream.readULong();
    m_interfaceNumber = stream.readULong();
    stream.readString(m_name);
    stream.readString(m_typeName);
}

OxaValue DeviceAbstractionDefinition::getProperty(const OxaString& name, const OxaValue& defaultValue) const
{
    return findVariable(name, defaultValue);
}

} // namespace Kst
