/*
 * A common base that lets handlers catch parameter errors together; it takes no text itself.
 */
#pragma once

#include "objects/KstException.h"

#include <string>

namespace Kst {

class DAParameterException : public KstException
{
public:
    DAParameterException() = default;
    DAParameterException(const DAParameterException&) = default;
    ~DAParameterException() override;
};

} // namespace Kst
