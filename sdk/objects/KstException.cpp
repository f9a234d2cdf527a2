/*
 * Stores the message text and lets handlers extend it while the exception travels upwards.
 */
#include "objects/KstException.h"

namespace Kst {

KstException::KstException(const std::string& message)
    : m_message(message)
{
}

KstException::~KstException() = default;

const char* KstException::what() const noexcept
{
    // The pointer is valid only until the message changes or the exception is destroyed.
    return m_message.c_str();
}

void KstException::addContext(const std::string& text)
{
    m_message += '\n';
    m_message += text;
}

} // namespace Kst
