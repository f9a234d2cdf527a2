/*
 * Exception type built without arguments, so it carries no detail; handlers for KstException catch
 * it too.
 */
#pragma once

#include "objects/KstException.h"

#include <string>

namespace Kst {

class ParentPoNotSetException : public KstException
{
public:
    ParentPoNotSetException();
    ParentPoNotSetException(const ParentPoNotSetException&) = default;
    ~ParentPoNotSetException() override;
};

} // namespace Kst
