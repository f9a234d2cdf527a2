/*
 * Scales the stored delay units to feet: 1000 units times 0.01127 show as 11.27.
 */
#include "laws/zelFeetControlLaw.h"

#include "laws/UnitFamilies.h"

namespace Kst {

zelFeetControlLaw::zelFeetControlLaw()
    : ControlLaw<float>(feetUnits(), 0.0f, 10000.0f, OutValue<float>(), OutValue<float>())
{
    setScaleOffset(0.01127, 0.0);
}

zelFeetControlLaw::~zelFeetControlLaw() = default;

} // namespace Kst
