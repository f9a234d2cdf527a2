#include "definitions/AttributeDefinitionBase.h"

#include "definitions/AttributeDefinition.h"
#include "definitions/MemberType.h"
#include "objects/OxaStreamReadException.h"
#include "values/OxaBigBlock.h"
#include "values/OxaBlock.h"
#include "values/OxaError.h"
#include "values/OxaPercent.h"
#include "values/OxaStream.h"
#include "values/OxaUnits.h"

#include <memory>

namespace Kst {

AttributeDefinitionBase::AttributeDefinitionBase() = default;

AttributeDefinitionBase::AttributeDefinitionBase(UWord attributeId, const OxaString& name)
    : m_id(attributeId)
    , m_name(name)
{
}

AttributeDefinitionBase::~AttributeDefinitionBase() = default;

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

namespace {

AttributeDefinitionBase* newAttributeDefinition(UByte typeCode)
{
    switch (static_cast<OxaType>(typeCode)) {
    case OxaType::Byte:
        return new AttributeDefinition<signed char>();
    case OxaType::UByte:
        return new AttributeDefinition<unsigned char>();
    case OxaType::Word:
        return new AttributeDefinition<short>();
    case OxaType::UWord:
        return new AttributeDefinition<unsigned short>();
    case OxaType::Long:
        return new AttributeDefinition<int>();
    case OxaType::ULong:
        return new AttributeDefinition<unsigned int>();
    case OxaType::Float32:
        return new AttributeDefinition<float>();
    case OxaType::Float64:
        return new AttributeDefinition<double>();
    case OxaType::Block:
        return new AttributeDefinition<OxaBlock>();
    case OxaType::String:
        return new AttributeDefinition<OxaString>();
    case OxaType::Long64:
        return new AttributeDefinition<long long>();
    case OxaType::ULong64:
        return new AttributeDefinition<unsigned long long>();
    case OxaType::BigBlock:
        return new AttributeDefinition<OxaBigBlock>();
    case OxaType::Units:
        return new AttributeDefinition<OxaUnits>();
    case OxaType::Percent:
        return new AttributeDefinition<OxaPercent>();
    case OxaType::Error:
        return new AttributeDefinition<OxaError>();
    }
    throw OxaStreamReadException();
}

} // namespace

AttributeDefinitionBase* readAttributeDefinition(OxaStream& stream)
{
    std::unique_ptr<AttributeDefinitionBase> definition(newAttributeDefinition(stream.readUByte()));
    definition->read(stream);
    return definition.release();
}

} // namespace Kst
