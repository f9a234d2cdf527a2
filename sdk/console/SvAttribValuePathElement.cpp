#include "console/SvAttribValuePathElement.h"

#include "console/ConsolePathStack.h"

namespace Kst {

void SvAttribValuePathElement::assign(const LocalSVAddress& sv, const OxaString& attributeName,
                                      ConsolePathElement* parent, Console* console, ULong deviceNumber)
{
    setContext(parent, console, deviceNumber);
    m_sv = sv;
    setName(attributeName);
}

void SvAttribValuePathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushSvAttribValue(getDeviceNumber(), m_sv, getName());
}

} // namespace Kst
