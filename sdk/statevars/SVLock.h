#pragma once

#include "addresses/GlobalAddress.h"
#include "objects/ObjectCallback.h"
#include "objects/OxaObject.h"
#include "statevars/SVBase.h"
#include "values/OxaValue.h"

namespace Kst {

// Freezes one SV of its object, or every SV its object validates, against
// every requester but the holder: a proposed value is replaced by the
// current one. H is the holder's address type.
template <class H>
class SVLock : public ObjectCallback
{
public:
    SVLock(UWord svId, bool lockAll, const H& holder)
        : m_svId(svId)
        , m_lockAll(lockAll)
        , m_holder(holder)
    {
    }

    ~SVLock() override = default;

    // The read of the current value needs the requester's read right; a
    // refusal ends the set with the SV unchanged.
    void validateSvChange(OxaObject* object, SVBase* sv, OxaValue& value, const GlobalAddress& requester) override
    {
        if (locks(object, sv, requester))
            value = sv->getOxaValue(requester, true);
    }

    bool isSvLocked(OxaObject* object, SVBase* sv, const GlobalAddress& requester) override
    {
        return locks(object, sv, requester);
    }

    UWord getLockedSvId() const { return m_svId; }
    bool isLockAll() const { return m_lockAll; }
    const H& getHolder() const { return m_holder; }

private:
    bool locks(OxaObject* object, SVBase* sv, const GlobalAddress& requester) const
    {
        if (m_holder == requester)
            return false;
        return m_lockAll || (object == getObject() && sv->getId() == m_svId);
    }

    UWord m_svId;
    bool m_lockAll;
    H m_holder;
};

} // namespace Kst
