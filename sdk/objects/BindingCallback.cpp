/*
 * Forwards an object's notifications to the SVBinding held inside, whose info also supplies the SV
 * id.
 */
#include "objects/BindingCallback.h"

#include <string>

namespace Kst {

BindingCallback::BindingCallback(OxaObject* owner, SVBase* sv, DeviceAbstraction* da, const SVBindingInfo& info)
    : m_binding(owner, sv, da, info)
{
}

BindingCallback::~BindingCallback() = default;

// The object and the source address are dropped; the binding sees only the SV and the flag.
void BindingCallback::svChanged(OxaObject*, SVBase* sv, bool changed, const GlobalAddress&)
{
    m_binding.svChanged(sv, changed);
}

// Both event codes are ignored: each event triggers one sensor read.
void BindingCallback::bindingEvent(ULong, ULong)
{
    m_binding.readSensor();
}

OxaString BindingCallback::describe()
{
    return OxaString("Binding callback to ") + std::to_string(m_binding.getInfo().getSvId());
}

bool BindingCallback::hasSvId()
{
    return true;
}

UWord BindingCallback::getSvId()
{
    return m_binding.getInfo().getSvId();
}

} // namespace Kst
