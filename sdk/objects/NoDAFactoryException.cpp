/*
 * Supplies the fixed message for a device without a device abstraction factory.
 */
#include "objects/NoDAFactoryException.h"

namespace Kst {

NoDAFactoryException::NoDAFactoryException()
    : KstException("Device has no device abstraction factory")
{
}

NoDAFactoryException::~NoDAFactoryException() = default;

} // namespace Kst
