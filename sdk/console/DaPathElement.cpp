#include "console/DaPathElement.h"

#include "console/ConsolePathStack.h"

namespace Kst {

void DaPathElement::assign(const LocalDAAddress& address, const OxaString& name, ConsolePathElement* parent,
                           Console* console, ULong deviceNumber)
{
    setContext(parent, console, deviceNumber);
    m_address = address;
    setName(name);
}

void DaPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushDa(getDeviceNumber(), m_address, getName());
}

} // namespace Kst
