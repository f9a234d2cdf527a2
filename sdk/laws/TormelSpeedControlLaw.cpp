/*
 * Converts between seconds and a million times the logarithm of milliseconds: native 0 shows as
 * 0.001 s and 3000000 as 1 s. Zero, negative and NaN times have no logarithm and give the lowest
 * int.
 */
#include "laws/TormelSpeedControlLaw.h"

#include "laws/UnitFamilies.h"

#include <cmath>
#include <limits>

namespace Kst {

TormelSpeedControlLaw::TormelSpeedControlLaw()
    : TormelSpeedControlLaw(-2147483647, 2147483647)
{
}

TormelSpeedControlLaw::TormelSpeedControlLaw(int min, int max)
    : TormelLogControlLaw(timeUnits(), min, max, OutValue<int>(), OutValue<int>())
{
}

TormelSpeedControlLaw::~TormelSpeedControlLaw() = default;

double TormelSpeedControlLaw::toDisplay(const int& value) const
{
    return std::pow(10.0, value / 1000000.0) / 1000.0;
}

int TormelSpeedControlLaw::fromDisplay(double display) const
{
    if (!(display > 0.0))
        return std::numeric_limits<int>::min();
    return truncToInt(1000000.0 * std::log10(1000.0 * display));
}

} // namespace Kst
