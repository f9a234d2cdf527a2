/*
 * Compares two addresses by type and console pointer only, so the user id plays no part in
 * equality and copies of one address are equal.
 */
#include "console/ConsoleAddress.h"

namespace Kst {

ConsoleAddress::ConsoleAddress(const Console* console)
    : GlobalAddress(1)
    , m_console(console)
{
}

ConsoleAddress::ConsoleAddress(const ConsoleAddress& other) = default;

ConsoleAddress& ConsoleAddress::operator=(const ConsoleAddress& other) = default;

ConsoleAddress::~ConsoleAddress() = default;

GlobalAddress::AddressType ConsoleAddress::getAddressType() const
{
    return ConsoleAddressType;
}

bool ConsoleAddress::operator==(const GlobalAddress& other) const
{
    // The type check must come first, since only it makes the downcast below valid.
    if (other.getAddressType() != getAddressType())
        return false;
    return m_console == static_cast<const ConsoleAddress&>(other).m_console;
}

} // namespace Kst
