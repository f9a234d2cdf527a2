#pragma once

#include "values/OxaType.h"
#include "values/TypedNumber.h"

namespace Kst {

// A value in units: a double with a type of its own.
class OxaUnits : public TypedNumber<OxaUnits, double>
{
public:
    using TypedNumber::TypedNumber;
};

} // namespace Kst
