#pragma once

#include "laws/UnitsFormatter.h"

namespace Kst {

// The SDK's unit families. Each is built on first use and lives until exit;
// laws copy the family they are built with.
const UnitsFormatter& noneUnits();
const UnitsFormatter& hzUnits();
const UnitsFormatter& dbUnits();
const UnitsFormatter& dbuUnits();
const UnitsFormatter& timeUnits();
const UnitsFormatter& ratioUnits();
const UnitsFormatter& percentUnits();
const UnitsFormatter& metreUnits();
const UnitsFormatter& feetUnits();
const UnitsFormatter& octaveUnits();
const UnitsFormatter& dbPerOctUnits();
const UnitsFormatter& degreesUnits();
const UnitsFormatter& dbPerSecUnits();
const UnitsFormatter& dbfsUnits();

} // namespace Kst
