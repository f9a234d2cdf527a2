/*
 * Covers raw values 0 to 10000 at 0.00343 metres each, so 1000 shows as 3.43.
 */
#include "laws/zelMetresControlLaw.h"

#include "laws/UnitFamilies.h"

namespace Kst {

zelMetresControlLaw::zelMetresControlLaw()
    : ControlLaw<float>(metreUnits(), 0.0f, 10000.0f, OutValue<float>(), OutValue<float>())
{
    setScaleOffset(0.00343, 0.0);
}

zelMetresControlLaw::~zelMetresControlLaw() = default;

} // namespace Kst
