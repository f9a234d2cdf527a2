/*
 * Resolves and lists the devices at the root of a console path. child() turns a token into a
 * pushed element for the device it names, and list() gives the names to choose from. Both walk the
 * console's device map, keyed by device number, and treat the console's own device apart from the
 * rest.
 */
#include "console/DevicesPathElement.h"

#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/ConsolePathStack.h"
#include "console/ConsoleToken.h"
#include "objects/Device.h"
#include "objects/OxaInterface.h"

namespace Kst {

namespace {

const OxaString& thisDeviceName()
{
    static const OxaString name("this");
    return name;
}

} // namespace

void DevicesPathElement::setContext(ConsolePathElement* parent, Console* console, ULong deviceNumber)
{
    ConsolePathElement::setContext(parent, console, deviceNumber);
    // The root's name is set here whatever the parent is.
    setName(ConsolePathStack::RootName);
}

void DevicesPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushDevices();
}

void DevicesPathElement::child(const ConsoleToken& token, ConsolePathStack& stack)
{
    Console& console = getConsole();
    if (token == thisDeviceName()) {
        stack.pushVdsOf(console.getDeviceNumber(), thisDeviceName());
        return;
    }
    // The own device answers only to "this", never to its name.
    for (const auto& entry : console.getDevices()) {
        // Skipped by number, not by name, so another device that shares the own device's name can
        // still be reached.
        if (entry.first == console.getDeviceNumber())
            continue;
        if (token == entry.second->getDevice()->getName()) {
            stack.pushVdsOf(entry.first, rememberToken(token));
            return;
        }
    }
    throw ConsoleException("Device not found");
}

void DevicesPathElement::list(std::vector<OxaString>& names, std::vector<OxaString>& values)
{
    ConsolePathElement::list(names, values);
    Console& console = getConsole();
    names.push_back(thisDeviceName());
    // One empty value for each name keeps the two vectors in step.
    values.emplace_back();
    for (const auto& entry : console.getDevices()) {
        if (entry.first == console.getDeviceNumber())
            continue;
        names.push_back(entry.second->getDevice()->getName());
        values.emplace_back();
    }
}

} // namespace Kst
