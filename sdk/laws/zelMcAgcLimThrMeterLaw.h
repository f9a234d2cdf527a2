#pragma once

#include "laws/zelMcControlLaw.h"
#include "values/TypeFunctions.h"

namespace Kst {

// Meter states 0, 1 and 2 of a threshold meter; state 2 is shown and placed
// like state 1.
template <typename T>
class zelMcAgcLimThrMeterLaw : public zelMcControlLaw<T>
{
public:
    zelMcAgcLimThrMeterLaw(const UnitsFormatter& units, T min, T max, const OutValue<T>& minOut,
                           const OutValue<T>& maxOut)
        : zelMcControlLaw<T>(units, min, max, minOut, maxOut)
    {
    }
    ~zelMcAgcLimThrMeterLaw() override = default;

    double toDisplay(const T& value) const override
    {
        const double state = toDouble(value);
        return state >= 2.0 ? 1.0 : state;
    }

    T toSnapDisplay(const T& value) const override { return value > T(1) ? T(1) : value; }
};

} // namespace Kst
