#include "abstractions/DAParameterDefinition.h"

#include "objects/UnknownTypeException.h"

namespace Kst {

template class DAParameterDefinition<signed char>;
template class DAParameterDefinition<unsigned char>;
template class DAParameterDefinition<short>;
template class DAParameterDefinition<unsigned short>;
template class DAParameterDefinition<int>;
template class DAParameterDefinition<unsigned int>;
template class DAParameterDefinition<float>;
template class DAParameterDefinition<double>;
template class DAParameterDefinition<OxaBlock>;
template class DAParameterDefinition<OxaString>;
template class DAParameterDefinition<long long>;
template class DAParameterDefinition<unsigned long long>;
template class DAParameterDefinition<OxaBigBlock>;
template class DAParameterDefinition<OxaUnits>;
template class DAParameterDefinition<OxaPercent>;
template class DAParameterDefinition<OxaError>;

DAParameterDefinitionBase* createEmptyDAParameterDefinition(UByte typeCode)
{
    switch (static_cast<OxaType>(typeCode)) {
    case OxaType::Byte: return new DAParameterDefinition<signed char>();
    case OxaType::UByte: return new DAParameterDefinition<unsigned char>();
    case OxaType::Word: return new DAParameterDefinition<short>();
    case OxaType::UWord: return new DAParameterDefinition<unsigned short>();
    case OxaType::Long: return new DAParameterDefinition<int>();
    case OxaType::ULong: return new DAParameterDefinition<unsigned int>();
    case OxaType::Float32: return new DAParameterDefinition<float>();
    case OxaType::Float64: return new DAParameterDefinition<double>();
    case OxaType::Block: return new DAParameterDefinition<OxaBlock>();
    case OxaType::String: return new DAParameterDefinition<OxaString>();
    case OxaType::Long64: return new DAParameterDefinition<long long>();
    case OxaType::ULong64: return new DAParameterDefinition<unsigned long long>();
    case OxaType::BigBlock: return new DAParameterDefinition<OxaBigBlock>();
    case OxaType::Units: return new DAParameterDefinition<OxaUnits>();
    case OxaType::Percent: return new DAParameterDefinition<OxaPercent>();
    case OxaType::Error: return new DAParameterDefinition<OxaError>();
    }
    throw UnknownTypeException();
}

} // namespace Kst
