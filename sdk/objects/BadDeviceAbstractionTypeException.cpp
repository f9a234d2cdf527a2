/*
 * Appends the type name as given, without quotes, so an empty name leaves nothing after the equals
 * sign.
 */
#include "objects/BadDeviceAbstractionTypeException.h"

namespace Kst {

BadDeviceAbstractionTypeException::BadDeviceAbstractionTypeException(const std::string& typeName)
{
    setMessage(std::string("Unknown device abstraction type = ") + typeName);
}

BadDeviceAbstractionTypeException::~BadDeviceAbstractionTypeException() = default;

} // namespace Kst
