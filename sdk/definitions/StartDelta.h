#pragma once

#include "values/OxaType.h"

namespace Kst {

// Where a repeated group starts one of its running numbers and how far each
// repetition moves it.
struct StartDelta
{
    StartDelta() = default;
    StartDelta(ULong start, ULong step)
        : start(start)
        , step(step)
    {
    }

    ULong start = 0;
    ULong step = 1;
};

} // namespace Kst
