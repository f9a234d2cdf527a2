/*
 * Reports a device abstraction type by name, whereas BadDeviceAbstractionException takes ids; a
 * handler for DeviceAbstractionException catches both.
 */
#pragma once

#include "objects/DeviceAbstractionException.h"

#include <string>

namespace Kst {

class BadDeviceAbstractionTypeException : public DeviceAbstractionException
{
public:
    explicit BadDeviceAbstractionTypeException(const std::string& typeName);
    BadDeviceAbstractionTypeException(const BadDeviceAbstractionTypeException&) = default;
    ~BadDeviceAbstractionTypeException() override;
};

} // namespace Kst
