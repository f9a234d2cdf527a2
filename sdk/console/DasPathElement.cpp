#include "console/DasPathElement.h"

#include "console/ConsolePathStack.h"

namespace Kst {

void DasPathElement::assign(const LocalObjectAddress& address, ConsolePathElement* parent, Console* console,
                            ULong deviceNumber)
{
    setContext(parent, console, deviceNumber);
    m_address = address;
    setName("DA");
}

void DasPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushDas(getDeviceNumber(), m_address);
}

} // namespace Kst
