/*
 * Supplies the shared base of the path levels: where a level sits (parent, console, device number)
 * and the default answers for operations a level does not override. setContext must run before
 * device() or requireReadRight(), since both go through the stored console pointer, which starts
 * out null. Derived levels build on this by pushing the next level in child() and by appending to
 * what list() gives.
 */
#include "console/ConsolePathElement.h"

#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/ConsoleToken.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaInterface.h"
#include "objects/OxaObject.h"

namespace Kst {

ConsolePathElement::ConsolePathElement() = default;

ConsolePathElement::~ConsolePathElement() = default;

// Elements are reused, so this replaces the whole position at once; the name and the last token
// keep their old text until they are set anew.
void ConsolePathElement::setContext(ConsolePathElement* parent, Console* console, ULong deviceNumber)
{
    m_parent = parent;
    m_console = console;
    m_deviceNumber = deviceNumber;
}

const OxaString& ConsolePathElement::getName() const
{
    return m_name;
}

void ConsolePathElement::get(const std::string&, bool, std::string&, const std::string&)
{
}

bool ConsolePathElement::set(const OxaString&)
{
    return false;
}

void ConsolePathElement::acknowledge(const std::string&)
{
}

bool ConsolePathElement::bump(const OxaString&)
{
    return false;
}

void ConsolePathElement::subscribe(const std::string&, bool, const std::string&)
{
}

void ConsolePathElement::unsubscribe(const std::string&)
{
}

bool ConsolePathElement::lock(const std::string&)
{
    return false;
}

void ConsolePathElement::unlock(const std::string&)
{
}

void ConsolePathElement::child(const ConsoleToken&, ConsolePathStack&)
{
    throw ConsoleException("Child not found");
}

void ConsolePathElement::list(std::vector<OxaString>& names, std::vector<OxaString>& values)
{
    // A root has no parent and so gets no ".." entry. The empty value keeps names and values at
    // matching indexes.
    if (!m_parent)
        return;
    names.emplace_back("..");
    values.emplace_back();
}

// Looks the device up by number on each call, so the element holds no device reference between
// commands.
OxaInterface& ConsolePathElement::device() const
{
    return m_console->getDevice(m_deviceNumber);
}

// The right is asked of the object itself, found through the device's node, for the console's own
// address.
void ConsolePathElement::requireReadRight(const LocalObjectAddress& object) const
{
    const GlobalAddress& reader = m_console->getAddress();
    if (!device().getDevice()->getNode().getObject(object, reader)->hasAccessRights(reader, OxaObject::RightReadSv))
        throw SecurityException("user cannot read parameter");
}

// The returned reference is to m_lastToken, so the next call on this element changes the text
// behind it.
const OxaString& ConsolePathElement::rememberToken(const ConsoleToken& token)
{
    token.copyTo(m_lastToken);
    return m_lastToken;
}

} // namespace Kst
