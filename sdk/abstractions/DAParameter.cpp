#include "abstractions/DAParameter.h"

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

} // namespace Kst
