#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>

class QTcpServer;
class QTcpSocket;

namespace KstTest {

// An FTP server of the test's own on 127.0.0.1, for what a real server will not
// do on request: it records every byte of the control connection and answers by
// a script. Standard replies log any account in, change to any folder, take any
// TYPE, DELE and QUIT, open a passive data port on 127.0.0.1 and serve NLST and
// RETR with the transfer data and STOR into stored(). Runs on the thread that
// creates it, so the test's event loop must run while a client talks to it.
class ScriptedFtpPeer : public QObject
{
    Q_OBJECT

public:
    explicit ScriptedFtpPeer(QObject* parent = nullptr);
    ~ScriptedFtpPeer() override;

    quint16 port() const;

    // The reply (CR LF included) to a command, by its first word in capitals, in
    // place of the standard one; an empty reply leaves the command unanswered. A
    // transfer command with a reply of its own sends that instead of a transfer.
    void setReply(const QByteArray& verb, const QByteArray& reply);
    void setGreeting(const QByteArray& greeting) { m_greeting = greeting; }
    // The host a PASV reply names; the data port listens on 127.0.0.1 whatever it says.
    void setPassiveHost(const QHostAddress& host) { m_passiveHost = host; }
    // What NLST and RETR send over the data connection.
    void setTransferData(const QByteArray& data) { m_transferData = data; }
    // Writes the bytes on the control connection, unasked.
    void sendControl(const QByteArray& bytes) { reply(bytes); }
    // Closes the control connection as a server that goes away would.
    void dropControlConnection();

    // Every byte received on control connections, in order.
    QByteArray received() const { return m_received; }
    // The command lines received, without their line ends.
    QList<QByteArray> commands() const;
    // The bytes of the latest STOR.
    QByteArray stored() const { return m_stored; }
    int controlConnections() const { return m_controlConnections; }
    int dataConnections() const { return m_dataConnections; }

private:
    void onControlConnection();
    void onControlReadyRead();
    void onCommand(const QByteArray& line);
    void reply(const QByteArray& text);
    void openPassivePort();
    void onDataConnection();
    void startTransfer();
    void finishTransfer();

    QTcpServer* m_server;
    QTcpServer* m_passive = nullptr;
    QPointer<QTcpSocket> m_control;
    QPointer<QTcpSocket> m_data;
    QMap<QByteArray, QByteArray> m_replies;
    QByteArray m_greeting = "220 Scripted peer ready\r\n";
    QHostAddress m_passiveHost{QHostAddress::LocalHost};
    QByteArray m_transferData;
    QByteArray m_received;
    QByteArray m_pendingInput;
    QByteArray m_transferVerb;
    QByteArray m_stored;
    QByteArray m_storing;
    int m_controlConnections = 0;
    int m_dataConnections = 0;
};

} // namespace KstTest
