/*
 * Rewrites a proposed value in place, using the current value of the partner variable as the
 * bound. Changes to other objects or other variables, and those made during a recall, pass through
 * untouched.
 */
#include "statevars/SVNoCrossingCallback.h"

#include "addresses/InternalAddress.h"
#include "objects/OxaObject.h"
#include "statevars/SVBase.h"
#include "values/OxaValue.h"

namespace Kst {

template <class T>
SVNoCrossingCallback<T>::SVNoCrossingCallback(UWord lowerSvId, UWord upperSvId)
    : m_lower(lowerSvId)
    , m_upper(upperSvId)
{
}

template <class T>
SVNoCrossingCallback<T>::~SVNoCrossingCallback() = default;

// Plain comparisons: equal values pass and a NaN neither clamps nor is clamped.
template <class T>
void SVNoCrossingCallback<T>::validateSvChange(OxaObject* object, SVBase* sv, OxaValue& value, const GlobalAddress&)
{
    if (object->isRecalling() || object != getObject())
        return;
    if (sv->getId() == m_lower) {
        // With the upper variable at 10, a proposal of 12 for the lower one becomes 10, while 8
        // stays 8.
        const T upper = object->getSvValue<T>(m_upper, InternalAddress());
        T& proposed = value.getValue<T>();
        if (proposed > upper)
            proposed = upper;
    } else if (sv->getId() == m_upper) {
        const T lower = object->getSvValue<T>(m_lower, InternalAddress());
        T& proposed = value.getValue<T>();
        if (lower > proposed)
            proposed = lower;
    }
}

template <class T>
OxaString SVNoCrossingCallback<T>::describe()
{
    return "No crossing callback";
}

// The member bodies live in this file, so use with another type needs its own instantiation here.
template class SVNoCrossingCallback<float>;

} // namespace Kst
