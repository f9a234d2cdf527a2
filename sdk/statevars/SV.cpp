/*
 * Instantiates SV once for the listed value types, matching its header's extern declaration.
 */
#include "statevars/SV.h"
#include "values/ValueTypeList.h"

namespace Kst {

KST_INSTANTIATE_FOR_VALUE_TYPES(SV)

} // namespace Kst
