/*
 * Keeps the destructor's definition out of line in one source file.
 */
#include "objects/DeviceAbstractionException.h"

namespace Kst {

DeviceAbstractionException::~DeviceAbstractionException() = default;

} // namespace Kst
