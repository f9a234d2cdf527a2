/*
 * Reads and writes one attribute of a state variable through the device, with the attribute's word
 * kept as the element's name and the console's address passed as the requester.
 */
#include "console/SvAttribValuePathElement.h"

#include "console/Console.h"
#include "console/ConsolePathStack.h"
#include "console/SvAttribsPathElement.h"
#include "objects/OxaInterface.h"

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

void SvAttribValuePathElement::get(const std::string&, bool, std::string& reply, const std::string&)
{
    OxaInterface& oxa = device();
    const GlobalAddress& requester = getConsole().getAddress();
    // A withheld value leaves reply as it was and raises no error.
    if (SvAttribsPathElement::revealsValue(getName()) && oxa.isSvWriteOnly(m_sv, requester))
        return;
    reply += oxa.getSvAttribute(m_sv, getName(), requester).toString();
}

bool SvAttribValuePathElement::set(const OxaString& value)
{
    OxaInterface& oxa = device();
    const GlobalAddress& requester = getConsole().getAddress();
    // The attribute's own type reads the text.
    OxaValue typed = oxa.getSvAttribute(m_sv, getName(), requester);
    // The current value is fetched for its type; its content is then replaced by the parsed text,
    // so a set also needs the attribute to be readable by this requester.
    typed.fromString(value);
    oxa.setSvAttribute(m_sv, getName(), typed, requester);
    return true;
}

} // namespace Kst
