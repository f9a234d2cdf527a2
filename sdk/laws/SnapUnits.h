#pragma once

#include "laws/ControlLaw.h"
#include "values/TypeFunctions.h"

namespace Kst {

// Snaps a value to the nearest multiple of a step in display units, counted
// from display value 0.
template <typename T>
class SnapUnits : public ControlLaw<T>::Validator
{
public:
    explicit SnapUnits(double step)
        : m_step(step)
    {
    }
    ~SnapUnits() override = default;

    bool apply(const ControlLaw<T>& law, const T&, const T&, bool, bool, T& value) const override
    {
        const T before = value;
        const double steps = law.toDisplay(value) / m_step;
        value = law.fromDisplay(roundToNearest(steps) * m_step);
        return !(value == before);
    }

    double getStep() const { return m_step; }

private:
    double m_step;
};

} // namespace Kst
