/*
 * Gives the exception for a PO parent that is not set its message.
 */
#include "objects/ParentPoNotSetException.h"

namespace Kst {

ParentPoNotSetException::ParentPoNotSetException()
    : KstException("PO parent not set.")
{
}

ParentPoNotSetException::~ParentPoNotSetException() = default;

} // namespace Kst
