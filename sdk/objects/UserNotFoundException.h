/*
 * Exception type for a failed user lookup, built either bare or with the name that was looked for.
 */
#pragma once

#include "objects/KstException.h"

#include <string>

namespace Kst {

class UserNotFoundException : public KstException
{
public:
    UserNotFoundException();
    explicit UserNotFoundException(const std::string& userName);
    UserNotFoundException(const UserNotFoundException&) = default;
    ~UserNotFoundException() override;
};

} // namespace Kst
