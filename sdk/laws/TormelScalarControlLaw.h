#pragma once

#include "laws/TormelControlLaw.h"

namespace Kst {

// Fixed-point values in ten-thousandths of the display unit.
class TormelScalarControlLaw : public TormelControlLaw
{
public:
    TormelScalarControlLaw(const UnitsFormatter& units, int min, int max, const OutValue<int>& minOut,
                           const OutValue<int>& maxOut);
    ~TormelScalarControlLaw() override;
};

} // namespace Kst
