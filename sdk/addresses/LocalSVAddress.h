#pragma once

#include "addresses/LocalMemberAddress.h"

namespace Kst {

// A state variable of an object inside one node.
class LocalSVAddress : public LocalMemberAddress<LocalSVAddress, UWord>
{
public:
    using LocalMemberAddress::LocalMemberAddress;

    UWord getSvId() const { return memberId(); }
    void setSvId(UWord svId) { setMemberId(svId); }
};

} // namespace Kst
