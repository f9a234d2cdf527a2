/*
 * Adds no message of its own: a derived class sets the text through setMessage(), and callers
 * catch this type to handle the whole group.
 */
#pragma once

#include "objects/KstException.h"

#include <string>

namespace Kst {

class DeviceAbstractionException : public KstException
{
public:
    DeviceAbstractionException() = default;
    DeviceAbstractionException(const DeviceAbstractionException&) = default;
    ~DeviceAbstractionException() override;
};

} // namespace Kst
