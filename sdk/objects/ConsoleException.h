/*
 * Gives console errors a type of their own, so they can be caught separately.
 */
#pragma once

#include "objects/KstException.h"

#include <string>

namespace Kst {

class ConsoleException : public KstException
{
public:
    explicit ConsoleException(const std::string& text);
    ConsoleException(const ConsoleException&) = default;
    ~ConsoleException() override;
};

} // namespace Kst
