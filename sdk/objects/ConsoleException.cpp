/*
 * Hands the caller's text unchanged to KstException as the message.
 */
#include "objects/ConsoleException.h"

namespace Kst {

ConsoleException::ConsoleException(const std::string& text)
    : KstException(text)
{
}

ConsoleException::~ConsoleException() = default;

} // namespace Kst
