/*
 * Holds the explicit instantiations matching the extern template declarations in the header.
 */
#include "abstractions/DAParameterDefinition.h"
#include "values/ValueTypeList.h"

namespace Kst {

KST_INSTANTIATE_FOR_VALUE_TYPES(DAParameterDefinition)

} // namespace Kst
