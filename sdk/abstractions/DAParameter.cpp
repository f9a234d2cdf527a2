/*
 * Instantiates DAParameter for the value types the header declares extern.
 */
#include "abstractions/DAParameter.h"
#include "values/ValueTypeList.h"

namespace Kst {

KST_INSTANTIATE_FOR_VALUE_TYPES(DAParameter)

} // namespace Kst
