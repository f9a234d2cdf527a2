#pragma once

#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

// One entry of a user table: credentials and a bounded count of open logins.
class User
{
public:
    static constexpr ULong NoLoginLimit = 0xFFFFFFFFu;

    User();
    User(const OxaString& name, const OxaString& password, ULong maxLogins);
    User(const User& other);
    User& operator=(const User& other);
    virtual ~User();

    // Grants a login when the password matches and the limit is not reached.
    bool login(const OxaString& password);
    // Releases one login.
    void logout();

    void setPassword(const OxaString& password);
    OxaString getName() const { return m_name; }
    ULong getMaxLogins() const { return m_maxLogins; }
    ULong getLoginCount() const { return m_loginCount; }

    // True when the name matches; takes the same time for every name of a given length.
    bool hasName(const OxaString& name) const;

private:
    OxaString m_name;
    OxaString m_password;
    ULong m_maxLogins;
    ULong m_loginCount;
};

// Compares two texts in a time that does not depend on where they differ.
bool constantTimeEquals(const std::string& a, const std::string& b);

} // namespace Kst
