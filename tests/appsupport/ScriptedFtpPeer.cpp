/*
 * Plays the server side of passive-mode FTP over one current control socket and one current data
 * socket. Control bytes are cut into lines for onCommand(), which sends the scripted reply or the
 * built-in one. A transfer command and its data connection may come in either order: the command
 * leaves its verb in m_transferVerb, the connection its socket in m_data, and whichever comes
 * second gets the transfer going. The end of the data connection then leads to finishTransfer().
 */
#include "appsupport/ScriptedFtpPeer.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <stdexcept>

namespace KstTest {

ScriptedFtpPeer::ScriptedFtpPeer(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the scripted FTP peer cannot listen");
    connect(m_server, &QTcpServer::newConnection, this, &ScriptedFtpPeer::onControlConnection);
}

ScriptedFtpPeer::~ScriptedFtpPeer() = default;

quint16 ScriptedFtpPeer::port() const
{
    return m_server->serverPort();
}

void ScriptedFtpPeer::setReply(const QByteArray& verb, const QByteArray& reply)
{
    m_replies.insert(verb, reply);
}

QList<QByteArray> ScriptedFtpPeer::commands() const
{
    QList<QByteArray> lines;
    // Cuts up a copy of the whole record, so the result spans all control connections and a last
    // line without its CR LF is left out.
    QByteArray rest = m_received;
    for (int end = rest.indexOf("\r\n"); end >= 0; end = rest.indexOf("\r\n")) {
        lines.append(rest.left(end));
        rest.remove(0, end + 2);
    }
    return lines;
}

void ScriptedFtpPeer::dropControlConnection()
{
    if (m_control)
        m_control->disconnectFromHost();
}

void ScriptedFtpPeer::onControlConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        if (m_control)
            m_control->deleteLater();
        m_control = socket;
        // Half a command from the previous client must not be joined to the first one of the new
        // client.
        m_pendingInput.clear();
        ++m_controlConnections;
        connect(socket, &QIODevice::readyRead, this, &ScriptedFtpPeer::onControlReadyRead);
        socket->write(m_greeting);
    }
}

void ScriptedFtpPeer::onControlReadyRead()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    // A replaced socket may still signal until its deferred deletion; its bytes are ignored.
    if (!socket || socket != m_control)
        return;
    const QByteArray bytes = socket->readAll();
    m_received += bytes;
    m_pendingInput += bytes;
    // A read may hold several commands or end within one: "PASV\r\nNL" runs PASV and keeps "NL"
    // until the rest arrives.
    for (int end = m_pendingInput.indexOf("\r\n"); end >= 0; end = m_pendingInput.indexOf("\r\n")) {
        const QByteArray line = m_pendingInput.left(end);
        m_pendingInput.remove(0, end + 2);
        onCommand(line);
    }
}

void ScriptedFtpPeer::onCommand(const QByteArray& line)
{
    const int space = line.indexOf(' ');
    // "retr a.txt" gives "RETR", which is why setReply() needs its verb in capitals.
    const QByteArray verb = (space < 0 ? line : line.left(space)).toUpper();
    const bool transfer = verb == "NLST" || verb == "RETR" || verb == "STOR";
    if (m_replies.contains(verb)) {
        reply(m_replies.value(verb));
        // No transfer will follow the scripted reply, so the data connection is cut rather than
        // left open with the client waiting on it.
        if (transfer && m_data)
            m_data->abort();
        return;
    }
    if (verb == "USER")
        reply("331 Password required\r\n");
    else if (verb == "PASS")
        reply("230 Logged in\r\n");
    else if (verb == "CWD")
        reply("250 Folder changed\r\n");
    else if (verb == "TYPE")
        reply("200 Type set\r\n");
    else if (verb == "DELE")
        reply("250 Deleted\r\n");
    else if (verb == "PASV")
        openPassivePort();
    else if (transfer) {
        // Set before startTransfer(), which returns at once when there is no data connection yet;
        // onDataConnection() then finds the verb and starts the transfer.
        m_transferVerb = verb;
        startTransfer();
    } else if (verb == "QUIT") {
        reply("221 Bye\r\n");
        m_control->disconnectFromHost();
    } else
        reply("502 Not implemented\r\n");
}

void ScriptedFtpPeer::reply(const QByteArray& text)
{
    if (m_control && !text.isEmpty())
        m_control->write(text);
}

void ScriptedFtpPeer::openPassivePort()
{
    // Each PASV gets a listener of its own, so a late client can no longer connect to the earlier
    // port.
    delete m_passive;
    if (m_data)
        m_data->deleteLater();
    m_passive = new QTcpServer(this);
    if (!m_passive->listen(QHostAddress::LocalHost, 0)) {
        reply("425 Cannot open a data port\r\n");
        return;
    }
    connect(m_passive, &QTcpServer::newConnection, this, &ScriptedFtpPeer::onDataConnection);
    const quint32 host = m_passiveHost.toIPv4Address();
    const quint16 port = m_passive->serverPort();
    reply(QByteArray("227 Entering Passive Mode (") + QByteArray::number(host >> 24) + ','
          + QByteArray::number((host >> 16) & 0xff) + ',' + QByteArray::number((host >> 8) & 0xff) + ','
          + QByteArray::number(host & 0xff) + ',' + QByteArray::number(port >> 8) + ','
          + QByteArray::number(port & 0xff) + ")\r\n");
}

void ScriptedFtpPeer::onDataConnection()
{
    QTcpSocket* socket = m_passive->nextPendingConnection();
    if (!socket)
        return;
    socket->setParent(this);
    m_data = socket;
    ++m_dataConnections;
    // Bytes of an earlier upload must not run into this one.
    m_storing.clear();
    connect(socket, &QIODevice::readyRead, this, [this, socket] { m_storing += socket->readAll(); });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
        // The end of a data socket that has since been replaced must not complete the present
        // transfer.
        if (socket == m_data)
            finishTransfer();
    });
    if (!m_transferVerb.isEmpty())
        startTransfer();
}

// Runs once both the transfer command and the data connection are there.
void ScriptedFtpPeer::startTransfer()
{
    if (!m_data)
        return;
    reply("150 Opening data connection\r\n");
    // In an upload the client sends and then closes, and that close completes the transfer. For
    // the other verbs this side writes and closes; disconnectFromHost() lets the written bytes go
    // out first.
    if (m_transferVerb == "STOR")
        return;
    m_data->write(m_transferData);
    m_data->disconnectFromHost();
}

void ScriptedFtpPeer::finishTransfer()
{
    // A data connection that closes with no transfer command pending gets no 226.
    if (m_transferVerb.isEmpty())
        return;
    // stored() changes only here, so during an upload it still gives the previous one. readAll()
    // adds what arrived without a readyRead of its own.
    if (m_transferVerb == "STOR")
        m_stored = m_storing + m_data->readAll();
    m_transferVerb.clear();
    reply("226 Transfer complete\r\n");
}

} // namespace KstTest
