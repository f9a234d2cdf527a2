#pragma once

#include "abstractions/DeviceAbstractionInterface.h"

namespace Kst {

// Built-in type 65003 "DSPSinks".
class DA_DSPSinksInterface : public DeviceAbstractionInterface
{
public:
    DA_DSPSinksInterface();
    ~DA_DSPSinksInterface() override;
};

} // namespace Kst
