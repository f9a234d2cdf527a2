#pragma once

#include "values/OxaType.h"

namespace Kst {

class OxaStream;
class OxaString;
class UserTable;

// Who a requester is: the id of the logged-in user (0 anonymous, 1 the built-in user).
class Session
{
public:
    Session();
    explicit Session(UWord userId);
    // Logs in; a wrong password or an exhausted login count gives the anonymous session.
    // Throws UserNotFoundException for an unknown name.
    Session(UserTable& table, const OxaString& name, const OxaString& password);
    Session(const Session& other);
    Session& operator=(const Session& other);
    virtual ~Session();

    UWord getUserId() const { return m_userId; }
    void setUserId(UWord userId) { m_userId = userId; }

    void write(OxaStream& stream) const;
    void read(OxaStream& stream);

private:
    UWord m_userId;
};

} // namespace Kst
