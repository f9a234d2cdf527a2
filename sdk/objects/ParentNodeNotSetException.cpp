/*
 * Gives the exception for a VD without a parent node its fixed message.
 */
#include "objects/ParentNodeNotSetException.h"

namespace Kst {

ParentNodeNotSetException::ParentNodeNotSetException()
    : KstException("VD parent node not set.")
{
}

ParentNodeNotSetException::~ParentNodeNotSetException() = default;

} // namespace Kst
