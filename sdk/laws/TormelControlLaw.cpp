/*
 * Implements an integer law with a linear slider and step changes that adapt to the width of the
 * range. toPosition and fromPosition work on the requested range cut to the law's own, and give
 * the out values the exact ends 0 and 1. bump goes through these two for wide ranges and adds
 * steps directly for narrow ones. Arithmetic is done in double or 64 bits and saturated on the way
 * back to int.
 */
#include "laws/TormelControlLaw.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kst {

TormelControlLaw::TormelControlLaw(const UnitsFormatter& units, int min, int max, const OutValue<int>& minOut,
                                   const OutValue<int>& maxOut)
    : ControlLaw<int>(units, min, max, minOut, maxOut)
{
    // Replaces the precision of 6 that ControlLawBase starts with.
    getFormat().setPrecision(2);
}

TormelControlLaw::~TormelControlLaw() = default;

int TormelControlLaw::truncToInt(double x)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it, as it
    // is for numbers beyond the int range.
    if (std::isnan(x))
        return 0;
    if (x <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (x >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(x);
}

int TormelControlLaw::addSteps(int value, int steps) const
{
    // The 64-bit sum cannot overflow, so the clamp sees the true result.
    const std::int64_t sum = static_cast<std::int64_t>(value) + steps;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void TormelControlLaw::bump(int steps, const int& min, const int& max, bool useMinOut, bool useMaxOut, int& value) const
{
    // A range wider than 2^31 - 1 reads as a negative span and steps additively.
    const int span = static_cast<int>(static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min));
    // From a span of 100, one step moves the slider by 1/50: in a law ranging from 0 to 1000, 500
    // sits at 0.5, moves to 0.52 and becomes 520. In narrower ranges a step is one unit.
    if (span >= 100) {
        value = fromPosition(toPosition(value, min, max) + steps / 50.0, min, max, value);
        return;
    }
    value = addSteps(value, steps);
    limit(min, max, useMinOut, useMaxOut, value);
}

double TormelControlLaw::toPosition(const int& value, const int& min, const int& max) const
{
    const int lo = std::max(min, minimum());
    const int hi = std::min(max, maximum());
    // Checked before the linear formula, so an out value outside the range still lands on the
    // slider's end.
    if (getMinOutValue().isUsed() && value == minOutValue())
        return 0.0;
    if (getMaxOutValue().isUsed() && value == maxOutValue())
        return 1.0;
    const double width = static_cast<double>(hi) - static_cast<double>(lo);
    // A range of a single value has no width to divide by.
    if (width == 0.0)
        return 0.0;
    return (static_cast<double>(value) - static_cast<double>(lo)) / width;
}

int TormelControlLaw::fromPosition(double position, const int& min, const int& max, const int& current) const
{
    const double p = clampPosition(position);
    if (std::isnan(p))
        return current; // an unreadable position leaves the value where it is
    const int lo = std::max(min, minimum());
    const int hi = std::min(max, maximum());
    if (p == 0.0 && getMinOutValue().isUsed())
        return minOutValue();
    if (p == 1.0 && getMaxOutValue().isUsed())
        return maxOutValue();
    const double dlo = static_cast<double>(lo);
    // Adding 0.5 before truncation rounds non-negative results: from 0 to 10, position 0.26 gives
    // 2.6 + 0.5 = 3.1, so 3.
    return truncToInt(dlo + (static_cast<double>(hi) - dlo) * p + 0.5);
}

} // namespace Kst
