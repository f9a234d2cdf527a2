#pragma once

#include "values/OxaString.h"
#include "values/OxaType.h"

#include <cstdint>

namespace Kst {

class OxaObject;
class SVBase;
class AttributeBase;
class OxaValue;
class GlobalAddress;
class ObjectCallbackOwner;

// Observer of one object's SV changes, validations, attribute changes and
// events. The object passed to each operation is the one where the event
// arose, not necessarily the one the callback is registered with.
class ObjectCallback
{
public:
    ObjectCallback();
    ObjectCallback(const ObjectCallback&) = delete;
    ObjectCallback& operator=(const ObjectCallback&) = delete;
    // Leaves the object it is registered with.
    virtual ~ObjectCallback();

    virtual void svChanged(OxaObject* object, SVBase* sv, bool changed, const GlobalAddress& source);
    // May overwrite the proposed value.
    virtual void validateSvChange(OxaObject* object, SVBase* sv, OxaValue& value, const GlobalAddress& requester);
    virtual void svAttributeChanged(OxaObject* object, SVBase* sv, UWord code, const GlobalAddress& requester);
    virtual void attributeChanged(OxaObject* object, AttributeBase* attribute, const GlobalAddress& requester);
    virtual void objectEvent(OxaObject* object, ULong first, ULong second);
    virtual void childAdded(OxaObject* object, OxaObject* child, bool flag);
    virtual void bindingEvent(ULong first, ULong second);
    virtual bool isSvLocked(OxaObject* object, SVBase* sv, const GlobalAddress& requester);
    // Keeps the registration; the walks skip a disabled callback.
    virtual void setEnabled(bool enabled);
    virtual ObjectCallbackOwner* getOwner();
    virtual OxaString describe();
    // Both answers must stay constant while registered: the object files
    // its callbacks by them.
    virtual bool hasSvId();
    virtual UWord getSvId();

    OxaObject* getObject() const { return m_object; }
    bool isEnabled() const { return m_enabled; }

private:
    friend class OxaObject;

    OxaObject* m_object = nullptr;
    bool m_enabled = true;
    // The key the registered object filed this callback under.
    bool m_filedHasSvId = false;
    UWord m_filedSvId = 0;
    std::uint64_t m_filedOrder = 0;
};

} // namespace Kst
