#pragma once

#include "users/Session.h"
#include "values/OxaType.h"

namespace Kst {

class OxaStream;

// Who asks, or what is meant, across the system. Its session's user id selects
// the requester's rights.
class GlobalAddress
{
public:
    enum AddressType : ULong
    {
        NetObjectAddressType = 0,
        ConsoleAddressType = 1,
        InternalAddressType = 2,
    };

    GlobalAddress();
    GlobalAddress(const GlobalAddress& other);
    GlobalAddress& operator=(const GlobalAddress& other);
    virtual ~GlobalAddress();

    virtual AddressType getAddressType() const = 0;
    // Addresses of different kinds are never equal.
    virtual bool operator==(const GlobalAddress& other) const = 0;
    bool operator!=(const GlobalAddress& other) const { return !(*this == other); }

    const Session& getSession() const { return m_session; }
    Session& getSession() { return m_session; }
    void setSession(const Session& session) { m_session = session; }
    UWord getUserId() const { return m_session.getUserId(); }

protected:
    explicit GlobalAddress(UWord userId);

private:
    Session m_session;
};

// The session's user id as one UWord.
OxaStream& operator<<(OxaStream& stream, const GlobalAddress& address);
OxaStream& operator>>(OxaStream& stream, GlobalAddress& address);

} // namespace Kst
