#include "statevars/SV.h"

namespace Kst {

template class SV<signed char>;
template class SV<unsigned char>;
template class SV<short>;
template class SV<unsigned short>;
template class SV<int>;
template class SV<unsigned int>;
template class SV<float>;
template class SV<double>;
template class SV<OxaBlock>;
template class SV<OxaString>;
template class SV<long long>;
template class SV<unsigned long long>;
template class SV<OxaBigBlock>;
template class SV<OxaUnits>;
template class SV<OxaPercent>;
template class SV<OxaError>;

} // namespace Kst
