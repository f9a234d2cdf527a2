/*
 * Declares a type whose properties and parameter are set up wholly in its constructor.
 */
#pragma once

#include "abstractions/DeviceAbstractionInterface.h"

namespace Kst {

// Built-in type 65000 "SystemSources".
class DA_SystemSourcesInterface : public DeviceAbstractionInterface
{
public:
    DA_SystemSourcesInterface();
    ~DA_SystemSourcesInterface() override;
};

} // namespace Kst
