/*
 * An exception built from a parameter id; handlers for DAParameterException or the wider
 * KstException catch it too.
 */
#pragma once

#include "objects/DAParameterException.h"
#include "values/OxaType.h"

#include <string>

namespace Kst {

class BadDAParameterTypeException : public DAParameterException
{
public:
    explicit BadDAParameterTypeException(ULong parameterId);
    BadDAParameterTypeException(const BadDAParameterTypeException&) = default;
    ~BadDAParameterTypeException() override;
};

} // namespace Kst
