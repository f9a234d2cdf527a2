/*
 * Holds the user id a request runs under. Copying or destroying a session leaves the user's login
 * count alone, so a login is released only through the table's logout.
 */
#include "users/Session.h"

#include "users/UserTable.h"
#include "values/OxaStream.h"

namespace Kst {

Session::Session()
    : m_userId(0)
{
}

Session::Session(UWord userId)
    : m_userId(userId)
{
}

Session::Session(UserTable& table, const OxaString& name, const OxaString& password)
    : m_userId(0)
{
    const UWord id = table.getUserId(name);
    // The id is taken over only after login succeeds; until then the session stays anonymous.
    if (table.getUser(id).login(password))
        m_userId = id;
}

Session::Session(const Session& other) = default;

Session& Session::operator=(const Session& other) = default;

Session::~Session() = default;

void Session::write(OxaStream& stream) const
{
    stream.writeUWord(m_userId);
}

void Session::read(OxaStream& stream)
{
    m_userId = stream.readUWord();
}

} // namespace Kst
