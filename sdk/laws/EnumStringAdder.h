#pragma once

#include "values/OxaString.h"

namespace Kst {

template <typename T>
class ControlLaw;

// Appends enum texts to a law in call order: adder("Off")("On").
template <typename T>
class EnumStringAdder
{
public:
    explicit EnumStringAdder(ControlLaw<T>* law)
        : m_law(law)
    {
    }

    EnumStringAdder& operator()(const OxaString& text)
    {
        m_law->addEnumString(text);
        return *this;
    }

private:
    ControlLaw<T>* m_law;
};

} // namespace Kst
