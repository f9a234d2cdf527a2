#pragma once

#include "objects/ObjectCallback.h"
#include "objects/SVBinding.h"

namespace Kst {

// The callback through which an object hands changes of one SV to its
// binding; the object owns it with the binding inside.
class BindingCallback : public ObjectCallback
{
public:
    BindingCallback(OxaObject* owner, SVBase* sv, DeviceAbstraction* da, const SVBindingInfo& info);
    ~BindingCallback() override;

    void svChanged(OxaObject* object, SVBase* sv, bool changed, const GlobalAddress& source) override;
    void bindingEvent(ULong first, ULong second) override;
    OxaString describe() override;
    bool hasSvId() override;
    UWord getSvId() override;

    SVBinding& getBinding() { return m_binding; }

private:
    SVBinding m_binding;
};

} // namespace Kst
