/*
 * Separates a wrong SV type from a missing SV, which BadSVException reports, under the same base
 * class.
 */
#pragma once

#include "objects/SVException.h"
#include "values/OxaType.h"

#include <string>

namespace Kst {

class BadSVTypeException : public SVException
{
public:
    explicit BadSVTypeException(UWord svId);
    explicit BadSVTypeException(const std::string& className);
    BadSVTypeException(const BadSVTypeException&) = default;
    ~BadSVTypeException() override;
};

} // namespace Kst
