#pragma once

#include "objects/DAParameterException.h"
#include "values/OxaType.h"

#include <string>

namespace Kst {

class BadDAParameterIndexException : public DAParameterException
{
public:
    BadDAParameterIndexException(ULong parameterId, ULong x, ULong y);
    // Takes any index type with public x and y members (the DA parameter index).
    template <typename Index>
    BadDAParameterIndexException(ULong parameterId, const Index& index)
        : BadDAParameterIndexException(parameterId, index.x, index.y)
    {
    }
    BadDAParameterIndexException(const BadDAParameterIndexException&) = default;
    ~BadDAParameterIndexException() override;
};

} // namespace Kst
