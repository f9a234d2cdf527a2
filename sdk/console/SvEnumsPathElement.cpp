#include "console/SvEnumsPathElement.h"

#include "console/ConsolePathStack.h"

namespace Kst {

void SvEnumsPathElement::assign(const LocalSVAddress& address, ConsolePathElement* parent, Console* console,
                                ULong deviceNumber)
{
    setContext(parent, console, deviceNumber);
    m_address = address;
    setName("EN");
}

void SvEnumsPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushEnumList(getDeviceNumber(), m_address);
}

} // namespace Kst
