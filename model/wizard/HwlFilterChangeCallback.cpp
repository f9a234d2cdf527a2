/*
 * Filters an object's SV changes down to the per-filter ones and keeps track of the object it is
 * registered with.
 */
#include "wizard/HwlFilterChangeCallback.h"

#include "objects/OxaObject.h"
#include "statevars/SVBase.h"

namespace {

// Per-filter SVs start at this id; the ones below are the object's settings.
constexpr Kst::UWord FirstFilterSvId = 20;

} // namespace

HwlFilterChangeCallback::HwlFilterChangeCallback(Kst::ObjectCallbackOwner& owner, std::function<void()> filterChanged)
    : m_owner(owner)
    , m_filterChanged(std::move(filterChanged))
{
}

void HwlFilterChangeCallback::svChanged(Kst::OxaObject*, Kst::SVBase* sv, bool, const Kst::GlobalAddress&)
{
    // Id 20 counts and 19 does not; a null SV is ignored.
    if (sv && sv->getId() >= FirstFilterSvId)
        m_filterChanged();
}

Kst::ObjectCallbackOwner* HwlFilterChangeCallback::getOwner()
{
    return &m_owner;
}

void HwlFilterChangeCallback::attach(Kst::OxaObject& object)
{
    // Leaving first also keeps a second attach to the same object from registering twice.
    detach();
    object.addCallback(this);
    m_watched = &object;
}

void HwlFilterChangeCallback::detach()
{
    // The pointer is cleared before the call, so a nested detach finds nothing to remove.
    Kst::OxaObject* watched = m_watched;
    m_watched = nullptr;
    if (watched)
        watched->removeCallback(this);
}
