/*
 * Reports a state variable that already exists, by id or by name; both constructors give the same
 * type, so only the text differs.
 */
#pragma once

#include "objects/SVException.h"
#include "values/OxaType.h"

#include <string>

namespace Kst {

class DuplicateSVException : public SVException
{
public:
    explicit DuplicateSVException(UWord svId);
    explicit DuplicateSVException(const std::string& svName);
    DuplicateSVException(const DuplicateSVException&) = default;
    ~DuplicateSVException() override;
};

} // namespace Kst
