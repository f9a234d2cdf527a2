#pragma once

#include "laws/ControlLaw.h"

namespace Kst {

// Moves a value out of the open interval (lower, upper): mode 0 to the lower
// bound, 1 to the upper bound, 2 to the nearer one (the middle goes up).
template <typename T>
class IllegalRange : public ControlLaw<T>::Validator
{
public:
    IllegalRange(const T& lower, const T& upper, int mode)
        : m_lower(lower)
        , m_upper(upper)
        , m_mode(mode)
    {
    }
    ~IllegalRange() override = default;

    bool apply(const ControlLaw<T>&, const T&, const T&, bool, bool, T& value) const override
    {
        if (!(m_lower < value && value < m_upper))
            return false;
        const T before = value;
        switch (m_mode) {
        case 0:
            value = m_lower;
            break;
        case 1:
            value = m_upper;
            break;
        case 2:
            value = (m_upper - value) > (value - m_lower) ? m_lower : m_upper;
            break;
        default:
            break;
        }
        return !(value == before);
    }

private:
    T m_lower;
    T m_upper;
    int m_mode;
};

} // namespace Kst
