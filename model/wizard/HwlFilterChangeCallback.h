#pragma once

#include "objects/ObjectCallback.h"

#include <functional>

// Tells of every change of a per-filter SV of the Hwl object it hangs on.
// It hangs on one object at most, while the gain is raised, and remembers
// that object; its owner hears when the object goes first.
class HwlFilterChangeCallback : public Kst::ObjectCallback
{
public:
    HwlFilterChangeCallback(Kst::ObjectCallbackOwner& owner, std::function<void()> filterChanged);

    void svChanged(Kst::OxaObject* object, Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source) override;
    Kst::ObjectCallbackOwner* getOwner() override;
    // Hangs on that object, leaving any other first.
    void attach(Kst::OxaObject& object);
    // Leaves the remembered object, if still on it.
    void detach();
    // The remembered object has gone: nothing left to leave.
    void forget() { m_watched = nullptr; }
    Kst::OxaObject* watched() const { return m_watched; }

private:
    Kst::ObjectCallbackOwner& m_owner;
    std::function<void()> m_filterChanged;
    Kst::OxaObject* m_watched = nullptr;
};
