#include "console/SvEnumsPathElement.h"

#include "console/ConsolePathStack.h"

namespace Kst {

SvEnumsPathElement::SvEnumsPathElement()
    : SectionPathElement("EN")
{
}

void SvEnumsPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushEnumList(getDeviceNumber(), getAddress());
}

} // namespace Kst
