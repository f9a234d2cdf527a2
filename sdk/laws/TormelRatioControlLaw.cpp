/*
 * Holds a ratio in ten-thousandths up to 20:1 and limits it so that "inf" keeps a word of its own.
 */
#include "laws/TormelRatioControlLaw.h"

#include "laws/UnitFamilies.h"

namespace Kst {

TormelRatioControlLaw::TormelRatioControlLaw()
    : TormelScalarControlLaw(ratioUnits(), -2147483647, 200000, OutValue<int>(), OutValue<int>(200001, "inf"))
{
}

TormelRatioControlLaw::~TormelRatioControlLaw() = default;

bool TormelRatioControlLaw::limit(const int& min, const int& max, bool useMinOut, bool useMaxOut, int& value) const
{
    int result = value;
    if (value <= min)
        result = (useMinOut && getMinOutValue().isUsed()) ? minOutValue() : min;
    // Strictly above: 200000 stays 20:1, while 200001 with the out value enabled maps to itself
    // and reports no change.
    if (value > max)
        result = (useMaxOut && getMaxOutValue().isUsed()) ? maxOutValue() : max;
    const bool changed = result != value;
    value = result;
    return changed;
}

} // namespace Kst
