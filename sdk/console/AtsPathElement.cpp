/*
 * Resolves and lists an object's attributes by name. child() turns a typed name into an attribute
 * address and pushes its element; list() fills names and values in step, because Console::list()
 * pairs them by index.
 */
#include "console/AtsPathElement.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/ConsolePathStack.h"
#include "console/ConsoleToken.h"
#include "objects/OxaInterface.h"

namespace Kst {

AtsPathElement::AtsPathElement()
    : SectionPathElement("AT")
{
}

void AtsPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushAts(getDeviceNumber(), getAddress());
}

void AtsPathElement::child(const ConsoleToken& token, ConsolePathStack& stack)
{
    OxaInterface& oxa = device();
    const OxaString& name = rememberToken(token);
    LocalAttributeAddress attribute;
    try {
        attribute = oxa.getAttributeAddress(getAddress(), name, getConsole().getAddress());
    } catch (const KstException&) {
        // Whatever KstException the lookup raises ends in this one message, and nothing has been
        // pushed yet.
        throw ConsoleException("Attribute not found");
    }
    stack.pushAt(getDeviceNumber(), attribute);
}

void AtsPathElement::list(std::vector<OxaString>& names, std::vector<OxaString>& values)
{
    // Runs before the attributes are asked for, so the base class's entries remain when the early
    // return below is taken.
    ConsolePathElement::list(names, values);
    OxaInterface& oxa = device();
    std::vector<UWord> ids;
    try {
        oxa.listAttributes(getAddress(), ids, getConsole().getAddress());
    } catch (const KstException&) {
        // An object the user may not see has no attributes for him.
        return;
    }
    // The user's address has already decided above whether there is anything to list; names and
    // values are then read with the internal one.
    const InternalAddress internal;
    for (UWord id : ids) {
        const LocalAttributeAddress attribute(getAddress(), id);
        names.push_back(oxa.getAttributeName(attribute, internal));
        values.push_back(oxa.getAttributeText(attribute, internal));
    }
}

} // namespace Kst
