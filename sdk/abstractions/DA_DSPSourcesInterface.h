/*
 * Declares a type that is configured entirely in its constructor and adds no methods.
 */
#pragma once

#include "abstractions/DeviceAbstractionInterface.h"

namespace Kst {

// Built-in type 65002 "DSPSources".
class DA_DSPSourcesInterface : public DeviceAbstractionInterface
{
public:
    DA_DSPSourcesInterface();
    ~DA_DSPSourcesInterface() override;
};

} // namespace Kst
