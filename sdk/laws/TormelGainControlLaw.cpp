/*
 * Converts gain between the native word and dB in two joined pieces, linear down to -10 dB and
 * logarithmic below, while slider positions stay linear in the native word. Both pieces give -10
 * dB at -100000, so the curve has no jump there.
 */
#include "laws/TormelGainControlLaw.h"

#include "laws/UnitFamilies.h"

#include <cmath>

namespace Kst {

TormelGainControlLaw::TormelGainControlLaw(const OutValue<int>& minOut, const OutValue<int>& maxOut)
    : TormelControlLaw(dbUnits(), -800000, 300000, minOut, maxOut)
{
    getFormat().setPrecision(2);
    addDisplayValues()(20)(10)(-50)(-30)(-10)(-20)(-40)(-60)(-70);
}

TormelGainControlLaw::~TormelGainControlLaw() = default;

double TormelGainControlLaw::toDisplay(const int& value) const
{
    if (value >= -100000)
        return value / 10000.0;
    // For -300000 the exponent is 200000 / 200000 = 1, which gives -100 dB; fromDisplay gets back
    // through log10(100 / 10) = 1.
    return -10.0 * std::pow(10.0, (-100000.0 - value) / 200000.0);
}

int TormelGainControlLaw::fromDisplay(double display) const
{
    if (display < -10.0) {
        // The product is truncated before the offset is taken off.
        const double curve = std::trunc(-200000.0 * std::log10(std::fabs(display) / 10.0));
        return truncToInt(curve - 100000.0);
    }
    return truncToInt(display * 10000.0);
}

double TormelGainControlLaw::toPosition(const int& value, const int& min, const int& max) const
{
    if (value < min)
        return 0.0;
    if (value > max)
        return 1.0;
    // A range of one value would otherwise divide zero by zero.
    if (max == min)
        return 0.0;
    return (static_cast<double>(value) - min) / (static_cast<double>(max) - min);
}

int TormelGainControlLaw::fromPosition(double position, const int& min, const int& max, const int& current) const
{
    if (std::isnan(position))
        return current;
    // Only the exact bottom of the slider selects the out value.
    if (position == 0.0 && getMinOutValue().isUsed())
        return minOutValue();
    return truncToInt(min + (static_cast<double>(max) - min) * position);
}

} // namespace Kst
