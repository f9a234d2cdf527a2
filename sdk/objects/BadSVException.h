/*
 * Reports an SV that was not found; catching SVException covers this and BadSVTypeException
 * together.
 */
#pragma once

#include "objects/SVException.h"
#include "values/OxaType.h"

#include <string>

namespace Kst {

class BadSVException : public SVException
{
public:
    explicit BadSVException(UWord svId);
    explicit BadSVException(const std::string& svName);
    BadSVException(const BadSVException&) = default;
    ~BadSVException() override;
};

} // namespace Kst
