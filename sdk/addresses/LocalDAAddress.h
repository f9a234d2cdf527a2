#pragma once

#include "addresses/LocalMemberAddress.h"

namespace Kst {

// A device-abstraction parameter of an object inside one node.
class LocalDAAddress : public LocalMemberAddress<LocalDAAddress, ULong>
{
public:
    using LocalMemberAddress::LocalMemberAddress;

    ULong getParameterId() const { return memberId(); }
    void setParameterId(ULong parameterId) { setMemberId(parameterId); }
};

} // namespace Kst
