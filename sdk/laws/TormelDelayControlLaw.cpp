/*
 * Steps a delay one native unit at a time: bump adds the count with saturation, then limits the
 * sum, so 96 steps up from 0 give 96, or 1 ms.
 */
#include "laws/TormelDelayControlLaw.h"

#include "laws/UnitFamilies.h"

namespace Kst {

TormelDelayControlLaw::TormelDelayControlLaw()
    : TormelControlLaw(timeUnits(), 0, 2147483647, OutValue<int>(), OutValue<int>())
{
    setScaleOffset(1.0 / 96000.0, 0.0);
}

TormelDelayControlLaw::~TormelDelayControlLaw() = default;

void TormelDelayControlLaw::bump(int steps, const int& min, const int& max, bool useMinOut, bool useMaxOut,
                                 int& value) const
{
    value = addSteps(value, steps);
    limit(min, max, useMinOut, useMaxOut, value);
}

} // namespace Kst
