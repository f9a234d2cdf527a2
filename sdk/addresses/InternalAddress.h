#pragma once

#include "addresses/GlobalAddress.h"

namespace Kst {

// A request from inside the program; by default as the built-in user, which holds every right.
class InternalAddress : public GlobalAddress
{
public:
    InternalAddress();
    explicit InternalAddress(UWord userId);
    InternalAddress(const InternalAddress& other);
    InternalAddress& operator=(const InternalAddress& other);
    ~InternalAddress() override;

    AddressType getAddressType() const override;
    // Every internal address equals every other, whatever its user id.
    bool operator==(const GlobalAddress& other) const override;
    using GlobalAddress::operator!=;
};

} // namespace Kst
