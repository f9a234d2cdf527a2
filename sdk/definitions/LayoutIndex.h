#pragma once

#include "values/OxaString.h"
#include "values/OxaType.h"

#include <cmath>
#include <cstdint>

namespace Kst {

// A parameter index component from a layout element's index script: the
// number truncated toward zero, keeping the low 32 bits (-1 gives
// 4294967295). A number beyond the 64-bit range saturates, and one that is
// not a number at all gives 0.
inline ULong layoutIndexFromNumber(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775807.0)
        return ULong(INT64_MAX);
    if (value <= -9223372036854775808.0)
        return ULong(INT64_MIN);
    return ULong(std::int64_t(value));
}

// One component of a DA layout element's parameter index: the inherited
// index, or the script's number when the element has a script (0 when the
// script fails or yields no number).
template <class Evaluate>
ULong layoutIndexComponent(int inherited, const OxaString& script, Evaluate evaluate)
{
    if (script.empty())
        return static_cast<ULong>(inherited);
    return layoutIndexFromNumber(evaluate(script));
}

} // namespace Kst
