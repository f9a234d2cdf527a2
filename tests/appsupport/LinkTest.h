#pragma once

#include "appsupport/ClientTest.h"
#include "link/TCPAdaptor.h"

#include <QByteArrayList>
#include <QString>

#include <memory>

class QSignalSpy;

namespace KstTest {

class ScriptedConsoleServer;

// The link's address, port and password settings; then the link's doConnect.
void connectLink(TCPAdaptor& link, quint16 port, const QString& password = QString(),
                 const QString& address = QStringLiteral("127.0.0.1"));
// Answers the login on the console's latest connection: greets, takes the
// login line and accepts it. Whether the login line came.
bool acceptLogin(ScriptedConsoleServer& server);
// The lines a spy on a link's sendMessage saw, in order.
QByteArrayList sentLines(const QSignalSpy& sent);
// Ends the link's connection, or the one it is still making, and waits until
// the link is idle: until it has heard of it, it still counts itself logged in.
// Whether it did.
bool disconnectLink(TCPAdaptor& link);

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
