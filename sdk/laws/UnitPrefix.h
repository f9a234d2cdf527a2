#pragma once

namespace Kst {

// Index of a formatter's prefix entries and the prefix mode of a format.
enum UnitPrefix
{
    Mega = 0,
    Kilo = 1,
    None = 2,
    Milli = 3,
    Micro = 4,
    Automatic = 5
};

} // namespace Kst
