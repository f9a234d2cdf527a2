/*
 * Builds, compares and streams the address of an object on a network node: a node word and a local
 * object address, on top of the session held by the base class. The session travels with the
 * address on a stream but takes no part in equality.
 */
#include "addresses/NetObjectAddress.h"

#include "values/OxaStream.h"

namespace Kst {

namespace {
const ULong kUserIdVersion = 8;
}

NetObjectAddress::NetObjectAddress()
    : m_nodeAddress(0)
{
}

NetObjectAddress::NetObjectAddress(UWord nodeAddress, UByte vdNumber, ULong objectId)
    : m_nodeAddress(nodeAddress)
    , m_object(vdNumber, objectId)
{
}

NetObjectAddress::NetObjectAddress(UWord nodeAddress, ULong packedObject)
    : m_nodeAddress(nodeAddress)
    , m_object(packedObject)
{
}

NetObjectAddress::NetObjectAddress(const NetObjectAddress& other) = default;

NetObjectAddress& NetObjectAddress::operator=(const NetObjectAddress& other) = default;

NetObjectAddress::~NetObjectAddress() = default;

GlobalAddress::AddressType NetObjectAddress::getAddressType() const
{
    return NetObjectAddressType;
}

bool NetObjectAddress::operator==(const GlobalAddress& other) const
{
    // The type check has to come first, because the static_cast below is valid only for another
    // NetObjectAddress.
    if (other.getAddressType() != getAddressType())
        return false;
    const auto& net = static_cast<const NetObjectAddress&>(other);
    return m_nodeAddress == net.m_nodeAddress && m_object == net.m_object;
}

OxaStream& operator<<(OxaStream& stream, const NetObjectAddress& address)
{
    address.getSession().write(stream);
    stream.writeUWord(address.getNodeAddress());
    stream << address.getObjectAddress();
    return stream;
}

OxaStream& operator>>(OxaStream& stream, NetObjectAddress& address)
{
    // With a version 7 stream the first word read is already the node address, and the session in
    // address keeps the value it had before.
    if (stream.getProperty(OxaStream::PropertyFormatVersion) >= kUserIdVersion)
        address.getSession().read(stream);
    const UWord nodeAddress = stream.readUWord();
    LocalObjectAddress object;
    stream >> object;
    address.setNodeAddress(nodeAddress);
    address.setObjectAddress(object);
    return stream;
}

} // namespace Kst
