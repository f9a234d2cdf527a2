#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

class QTcpSocket;

namespace KstTest {

// An HTTP server of the test's own on 127.0.0.1, for what a real one will not do
// on request: answer only part of a file and fall silent, hold an answer until
// the test releases it, send a body without a length. Runs on the test's thread:
// its event loop must run while a client talks to it.
class ScriptedHttpPeer : public QObject
{
    Q_OBJECT

public:
    explicit ScriptedHttpPeer(QObject* parent = nullptr);

    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString& path) const;

    // Sent on every connection as soon as its request head has arrived; empty
    // holds the answer back until finish.
    void setFirstPart(const QByteArray& bytes) { m_firstPart = bytes; }
    // Sends the bytes on the latest connection.
    void send(const QByteArray& bytes);
    // Sends the bytes on the latest connection and closes it.
    void finish(const QByteArray& bytes);

    // Request heads received (complete ones), in order.
    int requestCount() const { return m_requests; }

private:
    void accept();

    QTcpServer m_server;
    QByteArray m_firstPart;
    QPointer<QTcpSocket> m_latest;
    int m_requests = 0;
};

} // namespace KstTest
