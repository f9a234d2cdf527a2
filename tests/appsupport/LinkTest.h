#pragma once

#include "appsupport/ClientTest.h"
#include "link/TCPAdaptor.h"

#include <QString>

#include <memory>

namespace KstTest {

// A client test with a console link of its own (made after the sandbox, so it
// reads the sandbox's settings) and the steps that point it at a console.
class LinkTest : public ClientTest
{
protected:
    // The link's address, port and password settings; then doConnect.
    void connectLink(quint16 port, const QString& address = QStringLiteral("127.0.0.1"),
                     const QString& password = QString());
    // Connects to the shared model host with the built-in user's password and
    // waits for the login; false when it does not come.
    bool loginToHost();

    std::unique_ptr<TCPAdaptor> link = std::make_unique<TCPAdaptor>();
};

} // namespace KstTest
