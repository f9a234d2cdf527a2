/*
 * Signals a parameter id that was not found; handlers for DAParameterException catch it as well.
 */
#pragma once

#include "objects/DAParameterException.h"
#include "values/OxaType.h"

#include <string>

namespace Kst {

class BadDAParameterException : public DAParameterException
{
public:
    explicit BadDAParameterException(ULong parameterId);
    BadDAParameterException(const BadDAParameterException&) = default;
    ~BadDAParameterException() override;
};

} // namespace Kst
