#include "console/AtsPathElement.h"

#include "console/ConsolePathStack.h"

namespace Kst {

void AtsPathElement::assign(const LocalObjectAddress& address, ConsolePathElement* parent, Console* console,
                            ULong deviceNumber)
{
    setContext(parent, console, deviceNumber);
    m_address = address;
    setName("AT");
}

void AtsPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushAts(getDeviceNumber(), m_address);
}

} // namespace Kst
