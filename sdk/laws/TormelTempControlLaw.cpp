/*
 * Scales a temperature by a hundredth over the symmetric integer range, so native 2150 shows as
 * 21.5.
 */
#include "laws/TormelTempControlLaw.h"

#include "laws/UnitFamilies.h"

namespace Kst {

TormelTempControlLaw::TormelTempControlLaw()
    : TormelControlLaw(noneUnits(), -2147483647, 2147483647, OutValue<int>(), OutValue<int>())
{
    setScaleOffset(0.01, 0.0);
}

TormelTempControlLaw::~TormelTempControlLaw() = default;

} // namespace Kst
