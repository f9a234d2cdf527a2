/*
 * Resolves and lists the device abstractions of one object. child() turns a name into an address
 * and pushes the matching level, while list() goes from ids to names.
 */
#include "console/DasPathElement.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "console/ConsolePathStack.h"
#include "console/ConsoleToken.h"
#include "objects/OxaInterface.h"

namespace Kst {

DasPathElement::DasPathElement()
    : SectionPathElement("DA")
{
}

void DasPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushDas(getDeviceNumber(), getAddress());
}

void DasPathElement::child(const ConsoleToken& token, ConsolePathStack& stack)
{
    OxaInterface& oxa = device();
    // The name lives in this element's last token, so it stays valid while pushDa fills a
    // different element.
    const OxaString& name = rememberToken(token);
    LocalDAAddress da;
    // Only the address lookup is translated into a ConsoleException; errors from device() or
    // pushDa pass through unchanged.
    try {
        da = oxa.getDAAddress(getAddress(), name, InternalAddress());
    } catch (const KstException&) {
        throw ConsoleException("SV not found");
    }
    stack.pushDa(getDeviceNumber(), da, name);
}

void DasPathElement::list(std::vector<OxaString>& names, std::vector<OxaString>& values)
{
    // The base call puts ".." ahead of the names when there is a parent.
    ConsolePathElement::list(names, values);
    OxaInterface& oxa = device();
    const InternalAddress internal;
    std::vector<ULong> ids;
    oxa.listDAs(getAddress(), ids, internal);
    for (ULong id : ids) {
        names.push_back(oxa.getDAName(LocalDAAddress(getAddress(), id), internal));
        // An abstraction has no value of its own; the empty entry keeps both vectors the same
        // length.
        values.emplace_back();
    }
}

} // namespace Kst
