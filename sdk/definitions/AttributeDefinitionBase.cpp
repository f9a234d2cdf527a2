/*
 * Expands an attribute definition into an attribute of the object structure and moves definitions
 * through streams. Expansion works out the ID and the composed name, then brackets the children
 * between two createAttribute calls. In a stream the value type byte leads, because the reader
 * needs it to pick the factory that builds the matching typed object before that object can read
 * its own fields.
 */
#include "definitions/AttributeDefinitionBase.h"

#include "base/Exceptions.h"
#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "definitions/OxaTypeFactory.h"
#include "statevars/AttributeBase.h"
#include "values/OxaStream.h"

#include <memory>

namespace Kst {

AttributeDefinitionBase::AttributeDefinitionBase() = default;

AttributeDefinitionBase::AttributeDefinitionBase(UWord attributeId, const OxaString& name)
    : m_id(attributeId)
    , m_name(name)
{
}

AttributeDefinitionBase::~AttributeDefinitionBase() = default;

void AttributeDefinitionBase::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    // The group base is added to the relative ID: a base of 100 with m_id 5 gives 105.
    const UWord attributeId = static_cast<UWord>(static_cast<ULong>(ids.svIdBase) + m_id);
    info.setPrefix(MemberInfo::Leaf, m_name);
    OxaString instanceName;
    info.composeName(instanceName);
    structure.createAttribute(true, attributeId, instanceName, *this);
    instantiateChildren(structure, ids, info);
    // Repeats the ID and name of the opening call with false; the two calls must stay paired
    // around the children.
    structure.createAttribute(false, attributeId, instanceName, *this);
}

int AttributeDefinitionBase::getType() const
{
    return MemberType::AttributeDefinition;
}

void AttributeDefinitionBase::writeIdAndName(OxaStream& stream) const
{
    stream.writeUWord(m_id);
    stream.writeString(m_name);
}

void AttributeDefinitionBase::readIdAndName(OxaStream& stream)
{
    m_id = stream.readUWord();
    stream.readString(m_name);
}

void writeAttributeDefinition(OxaStream& stream, const AttributeDefinitionBase& definition)
{
    stream.writeUByte(static_cast<UByte>(definition.getValueType()));
    definition.write(stream);
}

std::unique_ptr<AttributeDefinitionBase> readAttributeDefinition(OxaStream& stream)
{
    std::unique_ptr<AttributeDefinitionBase> definition;
    try {
        definition = getTypeFactory(stream.readUByte()).createAttributeDefinition();
    } catch (const UnknownTypeException&) {
        throw OxaStreamReadException();
    }
    definition->read(stream);
    return definition;
}

} // namespace Kst
