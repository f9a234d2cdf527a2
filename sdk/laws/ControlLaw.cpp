/*
 * Compiles the ControlLaw members once for the listed value types.
 */
#include "laws/ControlLaw.h"
#include "values/ValueTypeList.h"

namespace Kst {

KST_INSTANTIATE_FOR_VALUE_TYPES(ControlLaw)

} // namespace Kst
