/*
 * Builds each family on first use and returns the same object on every call, so callers may keep
 * the reference.
 */
#include "laws/zelUnitFamilies.h"

namespace Kst {

const UnitsFormatter& zelDegUnits()
{
    static const UnitsFormatter units(" deg, degrees", "", "", "", "");
    return units;
}

const UnitsFormatter& zelMsUnits()
{
    static const UnitsFormatter units(" ms, ms", "", "", "", "");
    return units;
}

} // namespace Kst
