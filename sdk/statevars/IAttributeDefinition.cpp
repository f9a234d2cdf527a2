/*
 * Defines the virtual destructor that lets a definition be destroyed through this interface.
 */
#include "statevars/IAttributeDefinition.h"

namespace Kst {

IAttributeDefinition::IAttributeDefinition() = default;

IAttributeDefinition::~IAttributeDefinition() = default;

} // namespace Kst
