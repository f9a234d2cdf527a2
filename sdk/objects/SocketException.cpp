/*
 * Passes one fixed text to KstException, without details of the failure.
 */
#include "objects/SocketException.h"

namespace Kst {

SocketException::SocketException()
    : KstException("Socket exception")
{
}

SocketException::~SocketException() = default;

} // namespace Kst
