#include "definitions/DAParameterValueDefinition.h"

#include "objects/OxaStreamReadException.h"
#include "objects/UnknownTypeException.h"

#include <memory>

namespace Kst {

template class DAParameterValueDefinition<signed char>;
template class DAParameterValueDefinition<unsigned char>;
template class DAParameterValueDefinition<short>;
template class DAParameterValueDefinition<unsigned short>;
template class DAParameterValueDefinition<int>;
template class DAParameterValueDefinition<unsigned int>;
template class DAParameterValueDefinition<float>;
template class DAParameterValueDefinition<double>;
template class DAParameterValueDefinition<OxaBlock>;
template class DAParameterValueDefinition<OxaString>;
template class DAParameterValueDefinition<long long>;
template class DAParameterValueDefinition<unsigned long long>;
template class DAParameterValueDefinition<OxaBigBlock>;
template class DAParameterValueDefinition<OxaUnits>;
template class DAParameterValueDefinition<OxaPercent>;
template class DAParameterValueDefinition<OxaError>;

DAParameterValueDefinitionBase* createEmptyDAParameterValueDefinition(UByte typeCode)
{
    switch (static_cast<OxaType>(typeCode)) {
    case OxaType::Byte: return new DAParameterValueDefinition<signed char>();
    case OxaType::UByte: return new DAParameterValueDefinition<unsigned char>();
    case OxaType::Word: return new DAParameterValueDefinition<short>();
    case OxaType::UWord: return new DAParameterValueDefinition<unsigned short>();
    case OxaType::Long: return new DAParameterValueDefinition<int>();
    case OxaType::ULong: return new DAParameterValueDefinition<unsigned int>();
    case OxaType::Float32: return new DAParameterValueDefinition<float>();
    case OxaType::Float64: return new DAParameterValueDefinition<double>();
    case OxaType::Block: return new DAParameterValueDefinition<OxaBlock>();
    case OxaType::String: return new DAParameterValueDefinition<OxaString>();
    case OxaType::Long64: return new DAParameterValueDefinition<long long>();
    case OxaType::ULong64: return new DAParameterValueDefinition<unsigned long long>();
    case OxaType::BigBlock: return new DAParameterValueDefinition<OxaBigBlock>();
    case OxaType::Units: return new DAParameterValueDefinition<OxaUnits>();
    case OxaType::Percent: return new DAParameterValueDefinition<OxaPercent>();
    case OxaType::Error: return new DAParameterValueDefinition<OxaError>();
    }
    throw UnknownTypeException();
}

void writeDAParameterValueDefinition(OxaStream& stream, const DAParameterValueDefinitionBase& definition)
{
    stream.writeUByte(UByte(definition.getValueType()));
    definition.write(stream);
}

DAParameterValueDefinitionBase* readDAParameterValueDefinition(OxaStream& stream)
{
    std::unique_ptr<DAParameterValueDefinitionBase> definition;
    try {
        definition.reset(createEmptyDAParameterValueDefinition(stream.readUByte()));
    } catch (const UnknownTypeException&) {
        throw OxaStreamReadException();
    }
    definition->read(stream);
    return definition.release();
}

} // namespace Kst
