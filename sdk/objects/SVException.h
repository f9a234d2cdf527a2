/*
 * Exception type without a text of its own; handlers for KstException also catch it.
 */
#pragma once

#include "objects/KstException.h"

#include <string>

namespace Kst {

class SVException : public KstException
{
public:
    SVException() = default;
    SVException(const SVException&) = default;
    ~SVException() override;
};

} // namespace Kst
