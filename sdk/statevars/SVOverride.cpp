/*
 * Instantiates SVOverride for the types covered by the value type macro.
 */
#include "statevars/SVOverride.h"
#include "values/ValueTypeList.h"

namespace Kst {

KST_INSTANTIATE_FOR_VALUE_TYPES(SVOverride)

} // namespace Kst
