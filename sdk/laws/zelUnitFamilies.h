#pragma once

#include "laws/UnitsFormatter.h"

namespace Kst {

// The two unit families only the Zel laws use. Their unit texts begin with a
// blank, so the number and the unit stand apart (-90 deg).
const UnitsFormatter& zelDegUnits();
const UnitsFormatter& zelMsUnits();

} // namespace Kst
