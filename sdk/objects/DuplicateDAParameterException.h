/*
 * Reports a repeated parameter id; it derives directly from KstException, so a handler for
 * DeviceAbstractionException does not catch it.
 */
#pragma once

#include "objects/KstException.h"
#include "values/OxaType.h"

#include <string>

namespace Kst {

class DuplicateDAParameterException : public KstException
{
public:
    explicit DuplicateDAParameterException(ULong parameterId);
    DuplicateDAParameterException(const DuplicateDAParameterException&) = default;
    ~DuplicateDAParameterException() override;
};

} // namespace Kst
