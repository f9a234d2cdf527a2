#pragma once

#include "values/OxaType.h"
#include "values/TypedNumber.h"

namespace Kst {

// An error code with a type of its own.
class OxaError : public TypedNumber<OxaError, ULong>
{
public:
    using TypedNumber::TypedNumber;
};

} // namespace Kst
