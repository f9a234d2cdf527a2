/*
 * Lets a virtual device element be copied onto another path stack.
 */
#include "console/VDPathElement.h"

#include "console/ConsolePathStack.h"

namespace Kst {

void VDPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushVd(getDeviceNumber(), getAddress(), getName());
}

} // namespace Kst
