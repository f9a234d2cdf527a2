/*
 * Exception type built without arguments and also catchable as KstException.
 */
#pragma once

#include "objects/KstException.h"

#include <string>

namespace Kst {

class SocketException : public KstException
{
public:
    SocketException();
    SocketException(const SocketException&) = default;
    ~SocketException() override;
};

} // namespace Kst
