/*
 * Derives directly from KstException, so a handler for SVException does not catch a missing VD.
 */
#pragma once

#include "objects/KstException.h"
#include "values/OxaType.h"

#include <string>

namespace Kst {

class BadVDException : public KstException
{
public:
    explicit BadVDException(UByte vdId);
    explicit BadVDException(const std::string& vdName);
    BadVDException(const BadVDException&) = default;
    ~BadVDException() override;
};

} // namespace Kst
