#include "abstractions/DAParameter.h"

#include "objects/UnknownTypeException.h"

namespace Kst {

template class DAParameter<signed char>;
template class DAParameter<unsigned char>;
template class DAParameter<short>;
template class DAParameter<unsigned short>;
template class DAParameter<int>;
template class DAParameter<unsigned int>;
template class DAParameter<float>;
template class DAParameter<double>;
template class DAParameter<OxaBlock>;
template class DAParameter<OxaString>;
template class DAParameter<long long>;
template class DAParameter<unsigned long long>;
template class DAParameter<OxaBigBlock>;
template class DAParameter<OxaUnits>;
template class DAParameter<OxaPercent>;
template class DAParameter<OxaError>;

DAParameterBase* createEmptyDAParameter(UByte typeCode)
{
    switch (static_cast<OxaType>(typeCode)) {
    case OxaType::Byte: return new DAParameter<signed char>();
    case OxaType::UByte: return new DAParameter<unsigned char>();
    case OxaType::Word: return new DAParameter<short>();
    case OxaType::UWord: return new DAParameter<unsigned short>();
    case OxaType::Long: return new DAParameter<int>();
    case OxaType::ULong: return new DAParameter<unsigned int>();
    case OxaType::Float32: return new DAParameter<float>();
    case OxaType::Float64: return new DAParameter<double>();
    case OxaType::Block: return new DAParameter<OxaBlock>();
    case OxaType::String: return new DAParameter<OxaString>();
    case OxaType::Long64: return new DAParameter<long long>();
    case OxaType::ULong64: return new DAParameter<unsigned long long>();
    case OxaType::BigBlock: return new DAParameter<OxaBigBlock>();
    case OxaType::Units: return new DAParameter<OxaUnits>();
    case OxaType::Percent: return new DAParameter<OxaPercent>();
    case OxaType::Error: return new DAParameter<OxaError>();
    }
    throw UnknownTypeException();
}

} // namespace Kst
