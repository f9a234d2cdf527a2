/*
 * Converts between values and slider positions by interpolating the base-10 logarithms of their
 * display numbers. toPosition and fromPosition first pass the requested range through limit with
 * the law's own range, then handle the out values, and only then take logarithms. The two must
 * change together, since a slider reads a position from one and sets a value through the other.
 */
#pragma once

#include "laws/ControlLaw.h"

#include <cmath>

namespace Kst {

// A law whose slider position is logarithmic in display units (frequencies,
// long times); its display mapping stays linear.
template <typename T>
class LogControlLaw : public ControlLaw<T>
{
public:
    LogControlLaw(const UnitsFormatter& units, T min, T max, const OutValue<T>& minOut, const OutValue<T>& maxOut)
        : ControlLaw<T>(units, min, max, minOut, maxOut)
    {
    }

    ~LogControlLaw() override = default;

    // A range end (or value) at or below 0 has no logarithm: position 0.
    double toPosition(const T& value, const T& min, const T& max) const override
    {
        T lo = min;
        ControlLaw<T>::limit(this->m_min, this->m_max, false, false, lo);
        T hi = max;
        ControlLaw<T>::limit(this->m_min, this->m_max, false, false, hi);
        const double a = this->toDisplay(value);
        const double b = this->toDisplay(lo);
        const double c = this->toDisplay(hi);
        const double v = toDouble(value);
        // An out value in use owns its end of the slider, so it is matched before the display
        // numbers are examined.
        if (this->m_minOut.isUsed() && v == toDouble(this->m_minOut.getValue()))
            return 0.0;
        if (this->m_maxOut.isUsed() && v == toDouble(this->m_maxOut.getValue()))
            return 1.0;
        // Written as negated comparisons so that NaN also ends here instead of reaching log10.
        if (!(a > 0.0) || !(b > 0.0) || !(c > 0.0))
            return 0.0;
        const double lb = std::log10(b);
        const double lc = std::log10(c);
        // Equal ends would divide by zero below.
        if (lc == lb)
            return 0.0;
        // With display ends 20 and 20000, a display value of 200 gives (2.301 - 1.301) / (4.301 -
        // 1.301), about 0.333. The result is not clamped: 2 gives about -0.333.
        return (std::log10(a) - lb) / (lc - lb);
    }

    // Ends at or below 0 map every position to the lower end.
    T fromPosition(double position, const T& min, const T& max, const T& current) const override
    {
        (void)current;
        position = ControlLawBase::clampPosition(position);
        T lo = min;
        ControlLaw<T>::limit(this->m_min, this->m_max, false, false, lo);
        T hi = max;
        ControlLaw<T>::limit(this->m_min, this->m_max, false, false, hi);
        // Only the exact ends select the out values; clamping first lets positions beyond the
        // slider reach them too.
        if (position == 0.0 && this->m_minOut.isUsed())
            return this->m_minOut.getValue();
        if (position == 1.0 && this->m_maxOut.isUsed())
            return this->m_maxOut.getValue();
        const double dlo = this->toDisplay(lo);
        const double dhi = this->toDisplay(hi);
        if (!(dlo > 0.0) || !(dhi > 0.0))
            return this->fromDisplay(dlo);
        const double l = std::log10(dlo);
        const double h = std::log10(dhi);
        // Reverses toPosition: with display ends 20 and 20000, position 1/3 gives 10^(1.301 + 1),
        // about 200.
        return this->fromDisplay(std::pow(10.0, l + (h - l) * position));
    }
};

// Keeps files that include this header from instantiating the float version again;
// LogControlLaw.cpp provides it.
extern template class LogControlLaw<float>;

} // namespace Kst
