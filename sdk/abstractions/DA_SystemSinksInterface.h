/*
 * Declares a type whose constructor does all the setup; it adds no methods.
 */
#pragma once

#include "abstractions/DeviceAbstractionInterface.h"

namespace Kst {

// Built-in type 65001 "SystemSinks".
class DA_SystemSinksInterface : public DeviceAbstractionInterface
{
public:
    DA_SystemSinksInterface();
    ~DA_SystemSinksInterface() override;
};

} // namespace Kst
