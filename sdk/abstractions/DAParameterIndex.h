/*
 * Addresses one element of a parameter by column and row, and can be compared and streamed. It
 * knows no dimensions, so range checks are left to the parameter that receives it.
 */
#pragma once

#include "values/OxaType.h"

namespace Kst {

class OxaStream;

// The (x, y) element of a two-dimensional parameter: column x, row y.
class DAParameterIndex
{
public:
    // Not explicit, so a plain number converts to a column in row 0: 3 becomes (3, 0).
    DAParameterIndex(ULong x = 0, ULong y = 0)
        : x(x)
        , y(y)
    {
    }
    DAParameterIndex(const DAParameterIndex&) = default;
    DAParameterIndex& operator=(const DAParameterIndex&) = default;

    virtual void write(OxaStream& stream) const;
    virtual void read(OxaStream& stream);

    bool operator==(const DAParameterIndex& other) const { return x == other.x && y == other.y; }
    bool operator!=(const DAParameterIndex& other) const { return !(*this == other); }

    ULong x;
    ULong y;
};

OxaStream& operator<<(OxaStream& stream, const DAParameterIndex& index);
OxaStream& operator>>(OxaStream& stream, DAParameterIndex& index);

} // namespace Kst
