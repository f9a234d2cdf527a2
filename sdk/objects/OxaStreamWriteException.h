/*
 * Declares a separate KstException type for failed stream writes, which handlers can catch on its
 * own.
 */
#pragma once

#include "objects/KstException.h"

#include <string>

namespace Kst {

class OxaStreamWriteException : public KstException
{
public:
    OxaStreamWriteException();
    OxaStreamWriteException(const OxaStreamWriteException&) = default;
    ~OxaStreamWriteException() override;
};

} // namespace Kst
