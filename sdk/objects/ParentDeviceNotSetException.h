/*
 * Declares a separate KstException type for a missing parent device, which a KstException handler
 * catches too.
 */
#pragma once

#include "objects/KstException.h"

#include <string>

namespace Kst {

class ParentDeviceNotSetException : public KstException
{
public:
    ParentDeviceNotSetException();
    ParentDeviceNotSetException(const ParentDeviceNotSetException&) = default;
    ~ParentDeviceNotSetException() override;
};

} // namespace Kst
