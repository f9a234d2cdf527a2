#pragma once

#include "addresses/GlobalAddress.h"
#include "addresses/LocalObjectAddress.h"

namespace Kst {

class OxaStream;

// An object on a node of the network.
class NetObjectAddress : public GlobalAddress
{
public:
    NetObjectAddress();
    NetObjectAddress(UWord nodeAddress, UByte vdNumber, ULong objectId);
    NetObjectAddress(UWord nodeAddress, ULong packedObject);
    NetObjectAddress(const NetObjectAddress& other);
    NetObjectAddress& operator=(const NetObjectAddress& other);
    ~NetObjectAddress() override;

    AddressType getAddressType() const override;
    // Same node and object; the user id takes no part.
    bool operator==(const GlobalAddress& other) const override;
    using GlobalAddress::operator!=;

    UWord getNodeAddress() const { return m_nodeAddress; }
    const LocalObjectAddress& getObjectAddress() const { return m_object; }
    void setNodeAddress(UWord nodeAddress) { m_nodeAddress = nodeAddress; }
    void setObjectAddress(const LocalObjectAddress& object) { m_object = object; }

private:
    UWord m_nodeAddress;
    LocalObjectAddress m_object;
};

// User id (read only from format version 8 on, always written), node, VD number, object id.
OxaStream& operator<<(OxaStream& stream, const NetObjectAddress& address);
OxaStream& operator>>(OxaStream& stream, NetObjectAddress& address);

} // namespace Kst
