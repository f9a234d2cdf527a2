#include "console/AtsPathElement.h"

#include "console/ConsolePathStack.h"

namespace Kst {

AtsPathElement::AtsPathElement()
    : SectionPathElement("AT")
{
}

void AtsPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushAts(getDeviceNumber(), getAddress());
}

} // namespace Kst
