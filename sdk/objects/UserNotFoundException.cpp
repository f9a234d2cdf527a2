/*
 * Builds the message with or without a user name; given "guest" it reads "User not found : guest".
 */
#include "objects/UserNotFoundException.h"

namespace Kst {

UserNotFoundException::UserNotFoundException()
    : KstException("User not found")
{
}

UserNotFoundException::UserNotFoundException(const std::string& userName)
    : KstException(std::string("User not found : ") + userName)
{
}

UserNotFoundException::~UserNotFoundException() = default;

} // namespace Kst
