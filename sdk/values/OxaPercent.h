#pragma once

#include "values/OxaType.h"
#include "values/TypedNumber.h"

namespace Kst {

// A percentage: a double with a type of its own.
class OxaPercent : public TypedNumber<OxaPercent, double>
{
public:
    using TypedNumber::TypedNumber;
};

} // namespace Kst
