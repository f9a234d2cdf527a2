#include "laws/LogControlLaw.h"

namespace Kst {

template class LogControlLaw<float>;

} // namespace Kst
