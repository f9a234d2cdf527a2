/*
 * An address for requests made inside the program, with user id 1 unless another is given.
 */
#include "addresses/InternalAddress.h"

namespace Kst {

InternalAddress::InternalAddress()
    : GlobalAddress(1)
{
}

InternalAddress::InternalAddress(UWord userId)
    : GlobalAddress(userId)
{
}

InternalAddress::InternalAddress(const InternalAddress& other) = default;

InternalAddress& InternalAddress::operator=(const InternalAddress& other) = default;

InternalAddress::~InternalAddress() = default;

GlobalAddress::AddressType InternalAddress::getAddressType() const
{
    return InternalAddressType;
}

bool InternalAddress::operator==(const GlobalAddress& other) const
{
    // Only the kind is compared: addresses with user ids 1 and 5 are equal, so equality says
    // nothing about rights.
    return other.getAddressType() == getAddressType();
}

} // namespace Kst
