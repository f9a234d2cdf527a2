/*
 * Gives the exception for a failed stream write its fixed message.
 */
#include "objects/OxaStreamWriteException.h"

namespace Kst {

OxaStreamWriteException::OxaStreamWriteException()
    : KstException("Stream write error")
{
}

OxaStreamWriteException::~OxaStreamWriteException() = default;

} // namespace Kst
