/*
 * Gives the exception for a PO parent that is already set its message.
 */
#include "objects/ParentPoAlreadySetException.h"

namespace Kst {

ParentPoAlreadySetException::ParentPoAlreadySetException()
    : KstException("PO parent already set.")
{
}

ParentPoAlreadySetException::~ParentPoAlreadySetException() = default;

} // namespace Kst
