/*
 * Instantiates CSVContainer once for the listed value types, pairing with the header's extern
 * declaration.
 */
#include "statevars/CSVContainer.h"
#include "values/ValueTypeList.h"

namespace Kst {

KST_INSTANTIATE_FOR_VALUE_TYPES(CSVContainer)

} // namespace Kst
