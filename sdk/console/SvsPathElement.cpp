/*
 * Resolves names below an object's "SV" section and lists what is there. child turns a word into
 * an SV address through the device and pushes the matching element; list asks the device for the
 * ids and reads a name and a text for each.
 */
#include "console/SvsPathElement.h"

#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/ConsolePathStack.h"
#include "console/ConsoleTextFormat.h"
#include "console/ConsoleToken.h"
#include "objects/OxaInterface.h"

namespace Kst {

SvsPathElement::SvsPathElement()
    : SectionPathElement("SV")
{
}

void SvsPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushSvs(getDeviceNumber(), getAddress());
}

void SvsPathElement::child(const ConsoleToken& token, ConsolePathStack& stack)
{
    // Tested before the name lookup, so "*" never reaches the device as an SV name.
    if (token == "*") {
        stack.pushAllSvs(getDeviceNumber(), getAddress());
        return;
    }
    OxaInterface& oxa = device();
    const OxaString& name = rememberToken(token);
    LocalSVAddress sv;
    try {
        // An SV the console's user may not read is not there for him.
        sv = oxa.getSvAddress(getAddress(), name, getConsole().getAddress());
    } catch (const KstException&) {
        // Whatever KstException the lookup raises, the user sees this one message.
        throw ConsoleException("SV not found");
    }
    stack.pushSv(getDeviceNumber(), sv, name);
}

void SvsPathElement::list(std::vector<OxaString>& names, std::vector<OxaString>& values)
{
    ConsolePathElement::list(names, values);
    OxaInterface& oxa = device();
    const GlobalAddress& requester = getConsole().getAddress();
    std::vector<UWord> ids;
    oxa.listSvs(getAddress(), ids, requester);
    const ControlLawStringFormat format = defaultConsoleTextFormat();
    for (UWord id : ids) {
        const LocalSVAddress sv(getAddress(), id);
        names.push_back(oxa.getSvName(sv, requester));
        // A write-only SV keeps its name in the list but shows an empty text.
        values.push_back(oxa.isSvWriteOnly(sv, requester) ? OxaString() : oxa.formatSvNumber(sv, requester, format));
    }
    names.emplace_back("*");
    // The empty value keeps names and values in step.
    values.emplace_back();
}

} // namespace Kst
