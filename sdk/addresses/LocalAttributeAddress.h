#pragma once

#include "addresses/LocalMemberAddress.h"

namespace Kst {

// An attribute of an object inside one node.
class LocalAttributeAddress : public LocalMemberAddress<LocalAttributeAddress, UWord>
{
public:
    using LocalMemberAddress::LocalMemberAddress;

    UWord getAttributeId() const { return memberId(); }
    void setAttributeId(UWord attributeId) { setMemberId(attributeId); }
};

} // namespace Kst
