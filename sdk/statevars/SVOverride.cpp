#include "statevars/SVOverride.h"

namespace Kst {

template class SVOverride<signed char>;
template class SVOverride<unsigned char>;
template class SVOverride<short>;
template class SVOverride<unsigned short>;
template class SVOverride<int>;
template class SVOverride<unsigned int>;
template class SVOverride<float>;
template class SVOverride<double>;
template class SVOverride<OxaBlock>;
template class SVOverride<OxaString>;
template class SVOverride<long long>;
template class SVOverride<unsigned long long>;
template class SVOverride<OxaBigBlock>;
template class SVOverride<OxaUnits>;
template class SVOverride<OxaPercent>;
template class SVOverride<OxaError>;

} // namespace Kst
