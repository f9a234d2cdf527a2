#pragma once

#include "laws/ControlLaw.h"

namespace Kst {

// The plain law of T over the type's whole range (no units, no out values,
// no enum texts) that a state variable uses when its definition names no
// registered law. Not registered; lives until exit.
template <typename T>
ControlLaw<T>* defaultControlLaw();

} // namespace Kst
