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
    ConsolePathElement::list(names, values);
    const std::vector<OxaString> texts = device().getEnumListForSv(getAddress(), getConsole().getAddress());
    for (std::size_t index = 0; index < texts.size(); ++index) {
        names.push_back(texts[index]);
        values.push_back(std::to_string(index));
    }
}

} // namespace Kst
