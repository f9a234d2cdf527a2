#pragma once

#include "objects/ObjectCallback.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

class GlobalAddress;
class OxaObject;
class OxaValue;
class SVBase;

// Keeps two SVs of one object in order: a value proposed for the lower one
// is clamped to the upper one's current value and vice versa. During a
// recall the two may cross.
template <class T>
class SVNoCrossingCallback : public ObjectCallback
{
public:
    SVNoCrossingCallback(UWord lowerSvId, UWord upperSvId);
    ~SVNoCrossingCallback() override;

    void validateSvChange(OxaObject* object, SVBase* sv, OxaValue& value, const GlobalAddress& requester) override;
    OxaString describe() override;

    UWord getLowerSvId() const { return m_lower; }
    UWord getUpperSvId() const { return m_upper; }

private:
    UWord m_lower;
    UWord m_upper;
};

extern template class SVNoCrossingCallback<float>;

} // namespace Kst
