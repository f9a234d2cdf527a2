#include "console/ParamPathElement.h"

#include "console/ConsolePathStack.h"

namespace Kst {

void ParamPathElement::assign(const LocalDAAddress& address, ULong parameterId, const OxaString& name,
                              ConsolePathElement* parent, Console* console, ULong deviceNumber)
{
    setContext(parent, console, deviceNumber);
    m_address = address;
    m_parameterId = parameterId;
    setName(name);
}

void ParamPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushParam(getDeviceNumber(), m_address, m_parameterId, getName());
}

} // namespace Kst
