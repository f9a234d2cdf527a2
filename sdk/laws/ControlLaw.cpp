#include "laws/ControlLaw.h"

namespace Kst {

template class ControlLaw<signed char>;
template class ControlLaw<unsigned char>;
template class ControlLaw<short>;
template class ControlLaw<unsigned short>;
template class ControlLaw<int>;
template class ControlLaw<unsigned int>;
template class ControlLaw<float>;
template class ControlLaw<double>;
template class ControlLaw<OxaBlock>;
template class ControlLaw<OxaString>;
template class ControlLaw<long long>;
template class ControlLaw<unsigned long long>;
template class ControlLaw<OxaBigBlock>;
template class ControlLaw<OxaUnits>;
template class ControlLaw<OxaPercent>;
template class ControlLaw<OxaError>;

} // namespace Kst
