/*
 * Resolves and lists the virtual devices of one device. The element is set up either by setContext
 * as a root or by assign under a given name; child and list then ask the device with the console's
 * address.
 */
#include "console/VdsPathElement.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/ConsolePathStack.h"
#include "objects/OxaInterface.h"

namespace Kst {

void VdsPathElement::setContext(ConsolePathElement* parent, Console* console, ULong deviceNumber)
{
    ConsolePathElement::setContext(parent, console, deviceNumber);
    setName(ConsolePathStack::RootName);
}

void VdsPathElement::assign(const OxaString& name, ConsolePathElement* parent, Console* console, ULong deviceNumber)
{
    // The base version is called by name, since the override above would set the root's name.
    ConsolePathElement::setContext(parent, console, deviceNumber);
    setName(name);
}

void VdsPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushVdsOf(getDeviceNumber(), getName());
}

void VdsPathElement::child(const ConsoleToken& token, ConsolePathStack& stack)
{
    OxaInterface& oxa = device();
    const OxaString& name = rememberToken(token);
    UByte vdId = 0;
    try {
        // A VD the console's user may not see is not there for him.
        vdId = oxa.getVDId(name, getConsole().getAddress());
    } catch (const KstException&) {
        // Any KstException from the lookup ends in this one message.
        throw ConsoleException("VD not found");
    }
    // Object id 0 within the VD stands for the VD itself.
    stack.pushVd(getDeviceNumber(), LocalObjectAddress(vdId, 0), name);
}

void VdsPathElement::list(std::vector<OxaString>& names, std::vector<OxaString>& values)
{
    ConsolePathElement::list(names, values);
    OxaInterface& oxa = device();
    std::vector<UByte> ids;
    oxa.listVDs(ids, getConsole().getAddress());
    const InternalAddress internal;
    for (UByte id : ids) {
        // The ids were requested for the console's user; the names are then read with the internal
        // address.
        names.push_back(oxa.getObjectName(LocalObjectAddress(id, 0), internal));
        values.emplace_back();
    }
}

} // namespace Kst
