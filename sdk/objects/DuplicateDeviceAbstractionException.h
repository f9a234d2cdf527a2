/*
 * Reports a device abstraction id used twice; a handler for DeviceAbstractionException catches it
 * too, and the id is kept only in the text.
 */
#pragma once

#include "objects/DeviceAbstractionException.h"
#include "values/OxaType.h"

#include <string>

namespace Kst {

class DuplicateDeviceAbstractionException : public DeviceAbstractionException
{
public:
    explicit DuplicateDeviceAbstractionException(ULong daId);
    DuplicateDeviceAbstractionException(const DuplicateDeviceAbstractionException&) = default;
    ~DuplicateDeviceAbstractionException() override;
};

} // namespace Kst
