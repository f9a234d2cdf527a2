/*
 * Declares a separate KstException type for a missing parent node, which a KstException handler
 * catches too.
 */
#pragma once

#include "objects/KstException.h"

#include <string>

namespace Kst {

class ParentNodeNotSetException : public KstException
{
public:
    ParentNodeNotSetException();
    ParentNodeNotSetException(const ParentNodeNotSetException&) = default;
    ~ParentNodeNotSetException() override;
};

} // namespace Kst
