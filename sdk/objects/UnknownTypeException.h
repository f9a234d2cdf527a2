/*
 * Exception type without arguments, so the thrower cannot attach the type it met.
 */
#pragma once

#include "objects/KstException.h"

#include <string>

namespace Kst {

class UnknownTypeException : public KstException
{
public:
    UnknownTypeException();
    UnknownTypeException(const UnknownTypeException&) = default;
    ~UnknownTypeException() override;
};

} // namespace Kst
