/*
 * Gives the exception for a node without a parent device its fixed message.
 */
#include "objects/ParentDeviceNotSetException.h"

namespace Kst {

ParentDeviceNotSetException::ParentDeviceNotSetException()
    : KstException("Node parent device not set.")
{
}

ParentDeviceNotSetException::~ParentDeviceNotSetException() = default;

} // namespace Kst
