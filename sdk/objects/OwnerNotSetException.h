/*
 * Declares an SVException whose constructor supplies the message, so throwers pass no arguments.
 */
#pragma once

#include "objects/SVException.h"

#include <string>

namespace Kst {

class OwnerNotSetException : public SVException
{
public:
    OwnerNotSetException();
    OwnerNotSetException(const OwnerNotSetException&) = default;
    ~OwnerNotSetException() override;
};

} // namespace Kst
