/*
 * Converts between a display value and a million times its decimal logarithm: native 3000000 shows
 * as 1000, and 1000 reads back as 3000000.
 */
#include "laws/TormelLogControlLaw.h"

#include <cmath>
#include <limits>

namespace Kst {

TormelLogControlLaw::TormelLogControlLaw(const UnitsFormatter& units, int min, int max, const OutValue<int>& minOut,
                                         const OutValue<int>& maxOut)
    : TormelControlLaw(units, min, max, minOut, maxOut)
{
}

TormelLogControlLaw::~TormelLogControlLaw() = default;

double TormelLogControlLaw::toDisplay(const int& value) const
{
    return std::pow(10.0, value / 1000000.0);
}

int TormelLogControlLaw::fromDisplay(double display) const
{
    // The negated test also catches NaN, which a plain display <= 0.0 would let through to the
    // logarithm.
    if (!(display > 0.0))
        return std::numeric_limits<int>::min();
    return truncToInt(1000000.0 * std::log10(display));
}

} // namespace Kst
