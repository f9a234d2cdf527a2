/*
 * Passes one fixed text to KstException; the offending type is not named.
 */
#include "objects/UnknownTypeException.h"

namespace Kst {

UnknownTypeException::UnknownTypeException()
    : KstException("Unknown Oxanet type")
{
}

UnknownTypeException::~UnknownTypeException() = default;

} // namespace Kst
