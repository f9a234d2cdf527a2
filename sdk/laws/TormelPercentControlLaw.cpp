/*
 * Scales a percentage by a hundredth over the symmetric integer range, so native 5000 shows as 50.
 */
#include "laws/TormelPercentControlLaw.h"

#include "laws/UnitFamilies.h"

namespace Kst {

TormelPercentControlLaw::TormelPercentControlLaw()
    : TormelControlLaw(percentUnits(), -2147483647, 2147483647, OutValue<int>(), OutValue<int>())
{
    setScaleOffset(0.01, 0.0);
}

TormelPercentControlLaw::~TormelPercentControlLaw() = default;

} // namespace Kst
