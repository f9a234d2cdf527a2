/*
 * Declares a separate KstException type for incompatible stream versions, so handlers can tell
 * them from other errors.
 */
#pragma once

#include "objects/KstException.h"

#include <string>

namespace Kst {

class OxaStreamVersionException : public KstException
{
public:
    OxaStreamVersionException();
    OxaStreamVersionException(const OxaStreamVersionException&) = default;
    ~OxaStreamVersionException() override;
};

} // namespace Kst
