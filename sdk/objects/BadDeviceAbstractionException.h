/*
 * Takes the abstraction's id and both interfaces as numbers; this class adds no fields, so they
 * survive only as message text.
 */
#pragma once

#include "objects/DeviceAbstractionException.h"
#include "values/OxaType.h"

#include <string>

namespace Kst {

class BadDeviceAbstractionException : public DeviceAbstractionException
{
public:
    BadDeviceAbstractionException(ULong daId, ULong requiredInterface, ULong actualInterface);
    BadDeviceAbstractionException(const BadDeviceAbstractionException&) = default;
    ~BadDeviceAbstractionException() override;
};

} // namespace Kst
