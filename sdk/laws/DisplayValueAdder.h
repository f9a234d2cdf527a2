#pragma once

namespace Kst {

template <typename T>
class ControlLaw;

// Appends offered values to a law, given in display units and converted (and
// clamped) by the law's fromDisplay: adder(0)(-50)(50).
template <typename T>
class DisplayValueAdder
{
public:
    explicit DisplayValueAdder(ControlLaw<T>* law)
        : m_law(law)
    {
    }

    DisplayValueAdder& operator()(double display)
    {
        m_law->appendValue(m_law->fromDisplay(display));
        return *this;
    }

private:
    ControlLaw<T>* m_law;
};

} // namespace Kst
