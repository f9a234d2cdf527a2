/*
 * Exception type that requires a text; the explicit constructor keeps a plain string from
 * converting silently.
 */
#pragma once

#include "objects/KstException.h"

#include <string>

namespace Kst {

class SecurityException : public KstException
{
public:
    explicit SecurityException(const std::string& text);
    SecurityException(const SecurityException&) = default;
    ~SecurityException() override;
};

} // namespace Kst
