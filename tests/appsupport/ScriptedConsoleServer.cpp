/*
 * Accepts TCP clients and keeps a record for each: its socket, the bytes not yet taken and whether
 * it has closed. Socket signals fill the records while the event loop runs, and the wait methods
 * run that loop until a record shows what they look for. Records are never removed, so a
 * connection's number stays valid after it closes.
 */
#include "appsupport/ScriptedConsoleServer.h"

#include "appsupport/EventWait.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <sys/socket.h>

#include <stdexcept>

namespace KstTest {

const QByteArray ScriptedConsoleServer::Greeting = QByteArrayLiteral("Oxanet Console\r\n");

ScriptedConsoleServer::ScriptedConsoleServer(const QHostAddress& address, quint16 port)
{
    if (!m_server.listen(address, port))
        throw std::runtime_error("the scripted console cannot listen on " + address.toString().toStdString());
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedConsoleServer::accept);
}

ScriptedConsoleServer::ScriptedConsoleServer(qintptr listeningSocket)
{
    if (!m_server.setSocketDescriptor(listeningSocket))
        throw std::runtime_error("the scripted console cannot take over the listening socket");
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedConsoleServer::accept);
}

ScriptedConsoleServer::~ScriptedConsoleServer()
{
    for (auto& connection : m_connections) {
        // Disconnected first because abort() can emit disconnected(), whose handler writes to the
        // record. The sockets are children of this object and are deleted by ~QObject, after the
        // records are gone.
        connection->socket->disconnect(this);
        connection->socket->abort();
    }
}

void ScriptedConsoleServer::accept()
{
    // Takes all waiting clients at once; a later signal that finds none left does nothing.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // Turns off Nagle's algorithm, so a small write is not held back to be joined with a later
        // one.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        // Stays valid for the handlers below when the vector grows, since the vector moves only
        // the unique_ptr and not the record.
        Connection* raw = connection.get();
        connect(socket, &QIODevice::readyRead, this, [raw] { raw->received.append(raw->socket->readAll()); });
        connect(socket, &QAbstractSocket::disconnected, this, [raw] { raw->closed = true; });
        m_connections.push_back(std::move(connection));
    }
}

ScriptedConsoleServer::Connection& ScriptedConsoleServer::at(int connection)
{
    return const_cast<Connection&>(static_cast<const ScriptedConsoleServer*>(this)->at(connection));
}

const ScriptedConsoleServer::Connection& ScriptedConsoleServer::at(int connection) const
{
    // With three connections -1 gives index 2; with none it gives -1, which throws below.
    const int index = connection < 0 ? connectionCount() - 1 : connection;
    if (index < 0 || index >= connectionCount())
        throw std::out_of_range("no such scripted connection");
    return *m_connections[static_cast<std::size_t>(index)];
}

bool ScriptedConsoleServer::waitForConnections(int count, int timeoutMs)
{
    return waitUntil([this, count] { return connectionCount() >= count; }, timeoutMs);
}

void ScriptedConsoleServer::send(const QByteArray& bytes, int connection)
{
    QTcpSocket* socket = at(connection).socket;
    socket->write(bytes);
    socket->flush();
}

bool ScriptedConsoleServer::answerLogin(const QByteArray& expectedLine, const QByteArray& user, int connection)
{
    greet(connection);
    QByteArray line;
    // A line that does not match is still consumed and will not show up in pending().
    if (!waitForLine(line, connection) || line != expectedLine)
        return false;
    send("connect logged in as " + user + "\n", connection);
    return true;
}

bool ScriptedConsoleServer::waitForLine(QByteArray& line, int connection, int timeoutMs)
{
    Connection& peer = at(connection);
    line.clear();
    if (!waitUntil([&peer] { return peer.received.contains('\n'); }, timeoutMs))
        return false;
    // "a\nb" gives "a" and leaves "b" for the next call. A carriage return before the line feed
    // stays in the line.
    const int end = peer.received.indexOf('\n');
    line = peer.received.left(end);
    peer.received.remove(0, end + 1);
    return true;
}

QByteArray ScriptedConsoleServer::pending(int connection) const
{
    return at(connection).received;
}

bool ScriptedConsoleServer::waitForClose(int connection, int timeoutMs)
{
    const Connection& peer = at(connection);
    return waitUntil([&peer] { return peer.closed; }, timeoutMs);
}

bool ScriptedConsoleServer::isClosed(int connection) const
{
    const Connection& peer = at(connection);
    if (peer.closed)
        return true;
    // The end of the stream may wait in the kernel, behind nothing unread.
    char byte;
    // MSG_PEEK leaves the byte for Qt to read, and MSG_DONTWAIT returns at once. Only 0 means the
    // end of the stream: 1 is unread data, and -1 is what an open, idle connection gives.
    return ::recv(static_cast<int>(peer.socket->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

void ScriptedConsoleServer::close(int connection)
{
    // Bytes still waiting to be written go out before the socket closes, unlike with abort().
    at(connection).socket->disconnectFromHost();
}

} // namespace KstTest
