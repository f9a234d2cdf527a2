/*
 * Keeps the message as a member, so what() stays valid while the exception lives.
 */
#include "parsers/XmlException.h"

#include <utility>

namespace Kst {

XmlException::XmlException(std::string message)
    : m_message(std::move(message))
{
}

const char* XmlException::what() const noexcept
{
    return m_message.c_str();
}

} // namespace Kst
