/*
 * Resolves and lists the parameters of one device abstraction. Both child() and list() ask the
 * device for the parameter ids afresh and work through their names. Those lookups run under an
 * InternalAddress, whereas values are read under the console user's address.
 */
#include "console/DaPathElement.h"

#include "addresses/InternalAddress.h"
#include "console/Console.h"
#include "console/ConsolePathStack.h"
#include "console/ConsoleToken.h"
#include "objects/OxaInterface.h"

#include <string>

namespace Kst {

void DaPathElement::assign(const LocalDAAddress& address, const OxaString& name, ConsolePathElement* parent,
                           Console* console, ULong deviceNumber)
{
    setContext(parent, console, deviceNumber);
    m_address = address;
    setName(name);
}

void DaPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushDa(getDeviceNumber(), m_address, getName());
}

void DaPathElement::child(const ConsoleToken& token, ConsolePathStack& stack)
{
    OxaInterface& oxa = device();
    const InternalAddress internal;
    std::vector<ULong> ids;
    oxa.listDAParameters(m_address, ids, internal);
    // The first parameter whose name equals the token wins. Without a match nothing is pushed, so
    // a caller can tell only by the unchanged stack size.
    for (ULong id : ids) {
        const OxaString name = oxa.getDAParameterName(m_address, id, internal);
        if (token == name) {
            stack.pushParam(getDeviceNumber(), m_address, id, name);
            return;
        }
    }
}

void DaPathElement::list(std::vector<OxaString>& names, std::vector<OxaString>& values)
{
    // Comes first, so that a refused user gets an exception before any name or value has been
    // appended.
    requireReadRight(m_address.getObjectAddress());
    OxaInterface& oxa = device();
    const InternalAddress internal;
    const GlobalAddress& reader = getConsole().getAddress();
    std::vector<ULong> ids;
    oxa.listDAParameters(m_address, ids, internal);
    for (ULong id : ids) {
        names.push_back(oxa.getDAParameterName(m_address, id, internal));
        const DAParameterIndex size = oxa.getDAParameterIndex(m_address, id, internal);
        // A 1 by 1 parameter shows its single element, at index (0, 0). A larger one, say 4 by 2,
        // shows "[4][2]" and its values are not read.
        if (size.x == 1 && size.y == 1)
            values.push_back(oxa.getDAParameterValue(m_address, id, DAParameterIndex(0, 0), reader).toString());
        else
            values.push_back("[" + std::to_string(size.x) + "][" + std::to_string(size.y) + "]");
    }
}

} // namespace Kst
