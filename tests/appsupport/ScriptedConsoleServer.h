#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

#include <memory>
#include <vector>

class QTcpSocket;

namespace KstTest {

// A console stand-in that says only what the test tells it to, for the wire
// faults a real console never makes: silence, lines split anywhere, several
// lines in one packet, malformed lines. It listens on 127.0.0.1 at a free
// port and runs on the test's thread: its waits run the event loop. The
// connection argument counts from 0 in order of arrival; -1 is the latest.
class ScriptedConsoleServer : public QObject
{
    Q_OBJECT
public:
    static constexpr int WaitMs = 10000;
    static const QByteArray Greeting;

    // Listens on the address and port (0: a free one).
    explicit ScriptedConsoleServer(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    // Takes over a socket already listening (on loopback).
    explicit ScriptedConsoleServer(qintptr listeningSocket);
    ~ScriptedConsoleServer() override;

    quint16 port() const { return m_server.serverPort(); }
    int connectionCount() const { return static_cast<int>(m_connections.size()); }

    // Waits until that many connections have arrived.
    bool waitForConnections(int count = 1, int timeoutMs = WaitMs);
    // Writes the bytes as they are, in one write.
    void send(const QByteArray& bytes, int connection = -1);
    void greet(int connection = -1) { send(Greeting, connection); }
    // Greets, takes the client's login line and, when it is the one expected,
    // answers it logged in as the user; whether that line came.
    bool answerLogin(const QByteArray& expectedLine, const QByteArray& user, int connection = -1);
    // The next line the client sent, line feed removed; false on time-out.
    bool waitForLine(QByteArray& line, int connection = -1, int timeoutMs = WaitMs);
    // The bytes received and not yet taken as lines.
    QByteArray pending(int connection = -1) const;
    // Waits until the client has closed the connection.
    bool waitForClose(int connection = -1, int timeoutMs = WaitMs);
    // Whether the client has closed it, seen or not yet seen by the event loop.
    bool isClosed(int connection = -1) const;
    // Closes the connection from this side.
    void close(int connection = -1);

private:
    struct Connection
    {
        QTcpSocket* socket;
        QByteArray received;
        bool closed = false;
    };
    Connection& at(int connection);
    const Connection& at(int connection) const;
    void accept();

    QTcpServer m_server;
    std::vector<std::unique_ptr<Connection>> m_connections;
};

} // namespace KstTest
