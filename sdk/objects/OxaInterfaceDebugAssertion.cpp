/*
 * Supplies the empty base hook, so a subclass overrides check only to act on calls.
 */
#include "objects/OxaInterfaceDebugAssertion.h"

namespace Kst {

OxaInterfaceDebugAssertion::~OxaInterfaceDebugAssertion() = default;

void OxaInterfaceDebugAssertion::check()
{
}

} // namespace Kst
