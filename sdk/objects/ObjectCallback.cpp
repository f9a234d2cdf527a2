/*
 * Supplies the neutral defaults of an observer, so a derived callback overrides just the events it
 * cares about, and keeps the link to the registered object consistent when the callback is
 * switched or destroyed.
 */
#include "objects/ObjectCallback.h"

#include "objects/OxaObject.h"

namespace Kst {

ObjectCallback::ObjectCallback() = default;

ObjectCallback::~ObjectCallback()
{
    if (!m_object)
        return;
    try {
        // Overrides of derived classes are already gone at this point, so hasSvId() and getSvId()
        // would answer false and 0; the m_filed fields still hold the key used at registration.
        m_object->removeCallback(this);
    } catch (...) {
        // A destructor must not fail; the callback has left its object
        // whatever the observers above it answered.
    }
}

void ObjectCallback::svChanged(OxaObject*, SVBase*, bool, const GlobalAddress&)
{
}

void ObjectCallback::validateSvChange(OxaObject*, SVBase*, OxaValue&, const GlobalAddress&)
{
}

void ObjectCallback::svAttributeChanged(OxaObject*, SVBase*, UWord, const GlobalAddress&)
{
}

void ObjectCallback::attributeChanged(OxaObject*, AttributeBase*, const GlobalAddress&)
{
}

void ObjectCallback::objectEvent(OxaObject*, ULong, ULong)
{
}

void ObjectCallback::childAdded(OxaObject*, OxaObject*, bool)
{
}

void ObjectCallback::bindingEvent(ULong, ULong)
{
}

bool ObjectCallback::isSvLocked(OxaObject*, SVBase*, const GlobalAddress&)
{
    return false;
}

void ObjectCallback::setEnabled(bool enabled)
{
    const bool changed = m_enabled != enabled;
    m_enabled = enabled;
    if (!m_object)
        return;
    // Counts real transitions only: enabling an already enabled callback leaves the count alone,
    // yet the object is still notified below.
    if (changed)
        m_object->countEnabledChange(*this, enabled);
    m_object->onCallbackEnabled(this, enabled);
}

ObjectCallbackOwner* ObjectCallback::getOwner()
{
    return nullptr;
}

OxaString ObjectCallback::describe()
{
    return "Callback";
}

bool ObjectCallback::hasSvId()
{
    return false;
}

UWord ObjectCallback::getSvId()
{
    return 0;
}

} // namespace Kst
