/*
 * Checks a user's credentials and keeps the number of open logins. login raises the count and
 * logout lowers it, while name and password checks both go through constantTimeEquals.
 */
#include "users/User.h"

namespace Kst {

bool constantTimeEquals(const std::string& a, const std::string& b)
{
    // Walk the longer text entirely so that neither the position of the first
    // difference nor a length mismatch ends the loop early.
    const std::size_t length = a.size() > b.size() ? a.size() : b.size();
    // Starts at 1 for unequal lengths, because the padding zeros below would make a text equal to
    // itself plus a trailing zero byte.
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0u;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0u;
        difference |= static_cast<unsigned>(x ^ y);
    }
    return difference == 0;
}

User::User()
    : m_maxLogins(NoLoginLimit)
    , m_loginCount(0)
{
}

User::User(const OxaString& name, const OxaString& password, ULong maxLogins)
    : m_name(name)
    , m_password(password)
    , m_maxLogins(maxLogins)
    , m_loginCount(0)
{
}

User::User(const User& other) = default;

User& User::operator=(const User& other) = default;

User::~User() = default;

bool User::login(const OxaString& password)
{
    const bool matches = constantTimeEquals(password, m_password);
    // With a limit of 2, a third login fails until logout is called. The check also keeps the
    // count from wrapping.
    if (!matches || m_loginCount >= m_maxLogins)
        return false;
    ++m_loginCount;
    return true;
}

void User::logout()
{
    // The count is unsigned, so lowering it from 0 would wrap to the maximum and block logins.
    if (m_loginCount > 0)
        --m_loginCount;
}

void User::setPassword(const OxaString& password)
{
    m_password = password;
}

bool User::hasName(const OxaString& name) const
{
    return constantTimeEquals(name, m_name);
}

} // namespace Kst
