/*
 * Declares a separate KstException type for OxaValue type errors, which handlers can catch on its
 * own.
 */
#pragma once

#include "objects/KstException.h"

#include <string>

namespace Kst {

class OxaValueTypeException : public KstException
{
public:
    OxaValueTypeException();
    OxaValueTypeException(const OxaValueTypeException&) = default;
    ~OxaValueTypeException() override;
};

} // namespace Kst
