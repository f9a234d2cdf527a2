/*
 * Leads from one object of a path to what lies below it. child() compares the token with the
 * section words first and only then asks the device for a child object; either way it pushes the
 * matching element on the stack. list() gives the names for that same step, child objects before
 * sections. Child lookups carry the console's address, so the device can answer by what its user
 * may see.
 */
#include "console/ObjectPathElement.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/ConsolePathStack.h"
#include "console/ConsoleToken.h"
#include "objects/OxaInterface.h"

namespace Kst {

void ObjectPathElement::assign(const LocalObjectAddress& address, const OxaString& name, ConsolePathElement* parent,
                               Console* console, ULong deviceNumber)
{
    setContext(parent, console, deviceNumber);
    m_address = address;
    setName(name);
}

void ObjectPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushObject(getDeviceNumber(), m_address, getName());
}

void ObjectPathElement::child(const ConsoleToken& token, ConsolePathStack& stack)
{
    if (token == "SV") {
        stack.pushSvs(getDeviceNumber(), m_address);
        return;
    }
    if (token == "AT") {
        stack.pushAts(getDeviceNumber(), m_address);
        return;
    }
    if (token == "DA") {
        stack.pushDas(getDeviceNumber(), m_address);
        return;
    }
    OxaInterface& oxa = device();
    const OxaString& name = rememberToken(token);
    LocalObjectAddress childAddress;
    try {
        // A child the console's user may not see is not there for him.
        childAddress = oxa.getChildAddress(m_address, name, getConsole().getAddress());
    } catch (const KstException&) {
        // Any KstException from the lookup ends in this one text, so the user is not told why the
        // child could not be had.
        throw ConsoleException("Child object not found");
    }
    stack.pushObject(getDeviceNumber(), childAddress, name);
}

void ObjectPathElement::list(std::vector<OxaString>& names, std::vector<OxaString>& values)
{
    ConsolePathElement::list(names, values);
    OxaInterface& oxa = device();
    std::vector<ULong> ids;
    oxa.listChildren(m_address, ids, getConsole().getAddress());
    // The ids were already chosen with the console's address, so the names of those children are
    // read with the internal one.
    const InternalAddress internal;
    for (ULong id : ids) {
        // An id of 0 gets neither a name nor a value.
        if (id == 0)
            continue;
        names.push_back(oxa.getObjectName(LocalObjectAddress(m_address.getVdNumber(), id), internal));
        values.emplace_back();
    }
    // These words must stay the same as the ones child() compares with.
    for (const char* section : {"SV", "AT", "DA"}) {
        names.emplace_back(section);
        values.emplace_back();
    }
}

} // namespace Kst
