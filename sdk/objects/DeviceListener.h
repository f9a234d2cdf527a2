#pragma once

#include "addresses/GlobalAddress.h"

namespace Kst {

class Device;
class OxaObject;
class SVBase;
class VD;

// Hears of every state-variable change that reaches a device. The device
// does not own its listeners.
class DeviceListener
{
public:
    virtual ~DeviceListener() = default;
    virtual void svChanged(Device* device, VD* vd, OxaObject* object, SVBase* sv, bool changed,
                           const GlobalAddress& source) = 0;
};

} // namespace Kst
