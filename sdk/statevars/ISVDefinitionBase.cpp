/*
 * Defines the virtual destructor through which typed definitions can be destroyed by base pointer.
 */
#include "statevars/ISVDefinitionBase.h"

namespace Kst {

ISVDefinitionBase::~ISVDefinitionBase() = default;

} // namespace Kst
