#pragma once

#include "objects/ObjectCallback.h"

namespace Kst {

// Search probe for an object's callback set: answers the (hasSvId, getSvId)
// pair it was built with. Never registered with an object.
class CallbackComparison : public ObjectCallback
{
public:
    CallbackComparison(bool hasSvId, UWord svId);
    ~CallbackComparison() override;

    bool hasSvId() override;
    UWord getSvId() override;

private:
    bool m_hasSvId;
    UWord m_svId;
};

} // namespace Kst
