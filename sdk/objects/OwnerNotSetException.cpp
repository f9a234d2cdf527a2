/*
 * Gives the exception its fixed message text on construction.
 */
#include "objects/OwnerNotSetException.h"

namespace Kst {

OwnerNotSetException::OwnerNotSetException()
{
    setMessage("SV Owner not set");
}

OwnerNotSetException::~OwnerNotSetException() = default;

} // namespace Kst
