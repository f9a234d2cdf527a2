/*
 * Gives every kind of address its session and streams just that session. The address type is not
 * written, so the reader must already have an object of the right kind to read into.
 */
#include "addresses/GlobalAddress.h"

#include "values/OxaStream.h"

namespace Kst {

GlobalAddress::GlobalAddress() = default;

GlobalAddress::GlobalAddress(UWord userId)
    : m_session(userId)
{
}

GlobalAddress::GlobalAddress(const GlobalAddress& other) = default;

GlobalAddress& GlobalAddress::operator=(const GlobalAddress& other) = default;

GlobalAddress::~GlobalAddress() = default;

OxaStream& operator<<(OxaStream& stream, const GlobalAddress& address)
{
    address.getSession().write(stream);
    return stream;
}

OxaStream& operator>>(OxaStream& stream, GlobalAddress& address)
{
    address.getSession().read(stream);
    return stream;
}

} // namespace Kst
