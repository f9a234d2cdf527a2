#include "console/SvAttribsPathElement.h"

#include "console/ConsolePathStack.h"

namespace Kst {

SvAttribsPathElement::SvAttribsPathElement()
    : SectionPathElement("AT")
{
}

void SvAttribsPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushSvAttribs(getDeviceNumber(), getAddress());
}

} // namespace Kst
