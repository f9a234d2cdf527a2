/*
 * Gives derived laws and direct users a fixed scale of one ten-thousandth, so native 15000 shows
 * as 1.5; limits stay in native units.
 */
#include "laws/TormelScalarControlLaw.h"

namespace Kst {

TormelScalarControlLaw::TormelScalarControlLaw(const UnitsFormatter& units, int min, int max,
                                               const OutValue<int>& minOut, const OutValue<int>& maxOut)
    : TormelControlLaw(units, min, max, minOut, maxOut)
{
    setScaleOffset(0.0001, 0.0);
}

TormelScalarControlLaw::~TormelScalarControlLaw() = default;

} // namespace Kst
