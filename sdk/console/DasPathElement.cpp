#include "console/DasPathElement.h"

#include "console/ConsolePathStack.h"

namespace Kst {

DasPathElement::DasPathElement()
    : SectionPathElement("DA")
{
}

void DasPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushDas(getDeviceNumber(), getAddress());
}

} // namespace Kst
