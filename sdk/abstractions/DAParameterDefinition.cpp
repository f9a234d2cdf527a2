#include "abstractions/DAParameterDefinition.h"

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

} // namespace Kst
