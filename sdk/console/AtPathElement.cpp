/*
 * Gives the console access to one attribute of an object. assign() binds the element to an
 * address, after which get and set go to the device as text under the console's address.
 * Subscriptions live in the console, found again through key().
 */
#include "console/AtPathElement.h"

#include "console/Console.h"
#include "console/ConsoleCallback.h"
#include "console/ConsolePathStack.h"
#include "objects/OxaInterface.h"

#include <memory>

namespace Kst {

void AtPathElement::assign(const LocalAttributeAddress& address, ConsolePathElement* parent, Console* console,
                           ULong deviceNumber)
{
    // The context has to be set before the name is asked for, because device() depends on it.
    setContext(parent, console, deviceNumber);
    m_address = address;
    setName(device().getAttributeName(address, console->getAddress()));
}

void AtPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushAt(getDeviceNumber(), m_address);
}

SubscriptionKey AtPathElement::key() const
{
    return SubscriptionKey(m_address.getObjectAddress(), getDeviceNumber(), 0, m_address.getAttributeId(), SvFormPlain);
}

void AtPathElement::get(const std::string&, bool, std::string& reply, const std::string&)
{
    const std::string& quote = getConsole().getQuoteText();
    // Appends instead of assigning, because Console::appendValue() calls this with the command
    // word and path already in reply.
    reply += quote;
    reply += device().getAttributeText(m_address, getConsole().getAddress());
    reply += quote;
}

bool AtPathElement::set(const OxaString& value)
{
    device().setAttributeText(m_address, value, getConsole().getAddress());
    // True makes Console::change() read the value back through get(), so its reply shows what the
    // attribute now holds.
    return true;
}

void AtPathElement::acknowledge(const std::string&)
{
    if (ConsoleCallback* subscription = getConsole().findSubscription(key()))
        subscription->acknowledge();
}

void AtPathElement::subscribe(const std::string& pathText, bool throttled, const std::string&)
{
    Console& console = getConsole();
    // An attribute already subscribed keeps its first callback, with that one's path text and
    // throttling.
    if (console.findSubscription(key()))
        return;
    console.keepSubscription(std::make_unique<ConsoleCallback>(console, pathText, m_address.getObjectAddress(),
                                                               getDeviceNumber(), m_address.getAttributeId(), throttled,
                                                               true, false),
                             device());
}

void AtPathElement::unsubscribe(const std::string&)
{
    getConsole().dropSubscription(key());
}

} // namespace Kst
