/*
 * Maps ids to users, with user 1 entered at construction from a process-wide credential setting. A
 * login first turns a name into an id through getUserId and then asks that user; logout finds the
 * user again by the session's id. The mutex guards only the setting, not the table.
 */
#include "users/UserTable.h"

#include "base/Exceptions.h"
#include "users/Session.h"

#include <mutex>

namespace Kst {

namespace {

std::mutex& credentialMutex()
{
    // Allocated once and not destroyed, so it stays usable while other static objects are torn
    // down at exit.
    static std::mutex* const mutex = new std::mutex();
    return *mutex;
}

// Callers hold credentialMutex while they use the returned reference.
OxaString& credentialSetting()
{
    // The factory default of the built-in user; deployments override it through
    // setBuiltInCredential before the model builds its table.
    static OxaString* const credential = new OxaString("quellbarnfoxy");
    return *credential;
}

} // namespace

OxaString UserTable::getBuiltInCredential()
{
    std::lock_guard<std::mutex> lock(credentialMutex());
    // The copy is made before the lock is released.
    return credentialSetting();
}

void UserTable::setBuiltInCredential(const OxaString& credential)
{
    std::lock_guard<std::mutex> lock(credentialMutex());
    credentialSetting() = credential;
}

UserTable::UserTable()
    : UserTable(getBuiltInCredential())
{
}

UserTable::UserTable(const OxaString& builtInCredential)
{
    // The same text serves as name and password.
    m_users[BuiltInUserId] = User(builtInCredential, builtInCredential, User::NoLoginLimit);
}

UWord UserTable::getUserId(const OxaString& name) const
{
    // Every entry is compared so that the time taken does not reveal which user matched.
    UWord found = 0;
    bool matched = false;
    for (const auto& entry : m_users) {
        const bool same = entry.second.hasName(name);
        // Only the first match is kept, but the loop runs on.
        if (same && !matched) {
            found = entry.first;
            matched = true;
        }
    }
    if (!matched)
        throw UserNotFoundException(name);
    return found;
}

User& UserTable::getUser(UWord id)
{
    // find is used because operator[] would enter an empty user under an unknown id.
    auto it = m_users.find(id);
    if (it == m_users.end())
        throw UserNotFoundException();
    return it->second;
}

const User& UserTable::getUser(UWord id) const
{
    auto it = m_users.find(id);
    if (it == m_users.end())
        throw UserNotFoundException();
    return it->second;
}

bool UserTable::hasUser(UWord id) const
{
    return id == BuiltInUserId || m_users.count(id) != 0;
}

UWord UserTable::addUser(const User& user)
{
    // Gaps are not filled: with ids 1, 2 and 5 the next is 6.
    const UWord highest = m_users.empty() ? BuiltInUserId : m_users.rbegin()->first;
    // One more than 0xFFFF would wrap to 0, the anonymous id.
    if (highest == 0xFFFF)
        return 0;
    const UWord id = static_cast<UWord>(highest + 1);
    m_users[id] = user;
    return id;
}

void UserTable::logout(const Session& session)
{
    const UWord id = session.getUserId();
    if (id <= BuiltInUserId)
        return;
    auto it = m_users.find(id);
    // A session whose user is not in the table is ignored rather than reported.
    if (it != m_users.end())
        it->second.logout();
}

} // namespace Kst
