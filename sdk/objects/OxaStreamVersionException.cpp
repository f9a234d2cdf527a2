/*
 * Gives the exception for an incompatible stream version its fixed message, without naming
 * versions.
 */
#include "objects/OxaStreamVersionException.h"

namespace Kst {

OxaStreamVersionException::OxaStreamVersionException()
    : KstException("Incompatible stream version")
{
}

OxaStreamVersionException::~OxaStreamVersionException() = default;

} // namespace Kst
