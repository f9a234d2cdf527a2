/*
 * Scales a level rate by a hundredth over the symmetric integer range, so native 250 shows as 2.5
 * dB per second.
 */
#include "laws/TormelLevelPerSecControlLaw.h"

#include "laws/UnitFamilies.h"

namespace Kst {

TormelLevelPerSecControlLaw::TormelLevelPerSecControlLaw()
    : TormelControlLaw(dbPerSecUnits(), -2147483647, 2147483647, OutValue<int>(), OutValue<int>())
{
    setScaleOffset(0.01, 0.0);
}

TormelLevelPerSecControlLaw::~TormelLevelPerSecControlLaw() = default;

} // namespace Kst
