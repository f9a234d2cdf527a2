/*
 * Scales a whole number of gain steps by six for display, so native 3 shows as 18.
 */
#include "laws/TormelInputGainControlLaw.h"

#include "laws/UnitFamilies.h"

namespace Kst {

TormelInputGainControlLaw::TormelInputGainControlLaw()
    : TormelControlLaw(noneUnits(), 0, 2147483647, OutValue<int>(), OutValue<int>())
{
    setScaleOffset(6.0, 0.0);
}

TormelInputGainControlLaw::~TormelInputGainControlLaw() = default;

} // namespace Kst
