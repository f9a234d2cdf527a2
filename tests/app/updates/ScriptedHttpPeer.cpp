/*
 * Answers HTTP requests with the raw bytes a test supplies and adds no status line or headers of
 * its own. accept() waits for the end of each connection's request head, counts it and writes the
 * preset first part, while send() and finish() write to the connection accepted last.
 */
#include "ScriptedHttpPeer.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <memory>

namespace KstTest {

ScriptedHttpPeer::ScriptedHttpPeer(QObject* parent)
    : QObject(parent)
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedHttpPeer::accept);
}

QString ScriptedHttpPeer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void ScriptedHttpPeer::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        m_latest = socket;
        auto head = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
            // Checked before the new bytes are added, so a head that arrives in pieces counts
            // once, on the read that completes it.
            const bool complete = head->contains("\r\n\r\n");
            *head += socket->readAll();
            if (complete || !head->contains("\r\n\r\n"))
                return;
            ++m_requests;
            if (!m_firstPart.isEmpty())
                socket->write(m_firstPart);
        });
    }
}

void ScriptedHttpPeer::send(const QByteArray& bytes)
{
    if (m_latest)
        m_latest->write(bytes);
}

void ScriptedHttpPeer::finish(const QByteArray& bytes)
{
    if (!m_latest)
        return;
    m_latest->write(bytes);
    m_latest->disconnectFromHost();
}

} // namespace KstTest
