#include "console/AtPathElement.h"

#include "console/Console.h"
#include "console/ConsolePathStack.h"
#include "objects/OxaInterface.h"

namespace Kst {

void AtPathElement::assign(const LocalAttributeAddress& address, ConsolePathElement* parent, Console* console,
                           ULong deviceNumber)
{
    setContext(parent, console, deviceNumber);
    m_address = address;
    setName(device().getAttributeName(address, console->getAddress()));
}

void AtPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushAt(getDeviceNumber(), m_address);
}

} // namespace Kst
