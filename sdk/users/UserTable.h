#pragma once

#include "users/User.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

#include <map>

namespace Kst {

class Session;

// The users that may log in to a device model. User 1 is the built-in user
// that holds every right; id 0 is the anonymous user and is never entered.
class UserTable
{
public:
    static constexpr UWord BuiltInUserId = 1;

    // The built-in user's name and password: a setting read when a table is built.
    // Never print or log it.
    static OxaString getBuiltInCredential();
    static void setBuiltInCredential(const OxaString& credential);

    // Enters user 1 with the current built-in credential setting.
    UserTable();
    explicit UserTable(const OxaString& builtInCredential);

    // Id of the first user (in id order) with that name; UserNotFoundException (name) otherwise.
    UWord getUserId(const OxaString& name) const;
    // UserNotFoundException when absent.
    User& getUser(UWord id);
    const User& getUser(UWord id) const;
    bool hasUser(UWord id) const;
    // Enters a copy under the id one above the highest; answers that id, or 0 (nothing entered)
    // when no id is left.
    UWord addUser(const User& user);
    // Releases the login of a session of a user above 1.
    void logout(const Session& session);

private:
    std::map<UWord, User> m_users;
};

} // namespace Kst
