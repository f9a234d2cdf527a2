/*
 * Lists the enum texts of a state variable as names with their positions as values, and refuses to
 * step into any of them.
 */
#include "console/SvEnumsPathElement.h"

#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/ConsolePathStack.h"
#include "objects/OxaInterface.h"

#include <string>

namespace Kst {

SvEnumsPathElement::SvEnumsPathElement()
    : SectionPathElement("EN")
{
}

void SvEnumsPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushEnumList(getDeviceNumber(), getAddress());
}

void SvEnumsPathElement::child(const ConsoleToken&, ConsolePathStack&)
{
    throw ConsoleException("Enum not found");
}

void SvEnumsPathElement::list(std::vector<OxaString>& names, std::vector<OxaString>& values)
{
    // The base class adds its entries first, so they are present even when the enum texts are
    // withheld below.
    ConsolePathElement::list(names, values);
    OxaInterface& oxa = device();
    const GlobalAddress& requester = getConsole().getAddress();
    // The entries of a write-only SV would narrow its value down.
    if (oxa.isSvWriteOnly(getAddress(), requester))
        return;
    const std::vector<OxaString> texts = oxa.getEnumListForSv(getAddress(), requester);
    // Positions count from 0: the texts "Off" and "On" are listed with the values "0" and "1".
    for (std::size_t index = 0; index < texts.size(); ++index) {
        names.push_back(texts[index]);
        values.push_back(std::to_string(index));
    }
}

} // namespace Kst
