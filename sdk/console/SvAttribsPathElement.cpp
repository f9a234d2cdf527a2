#include "console/SvAttribsPathElement.h"

#include "console/ConsolePathStack.h"

namespace Kst {

void SvAttribsPathElement::assign(const LocalSVAddress& address, ConsolePathElement* parent, Console* console,
                                  ULong deviceNumber)
{
    setContext(parent, console, deviceNumber);
    m_address = address;
    setName("AT");
}

void SvAttribsPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushSvAttribs(getDeviceNumber(), m_address);
}

} // namespace Kst
