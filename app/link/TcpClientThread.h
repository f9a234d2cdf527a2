#pragma once

#include "link/DataFromDevice.h"
#include "link/LinkHandOff.h"
#include "link/LinkLimits.h"
#include "link/OwnEndpoint.h"
#include "link/ReplyParser.h"
#include "threads/ClientThread.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QTcpSocket;

// The console link's socket thread: owns the TCP socket, writes lines and
// turns every received line into a signal. Messages asked for while it
// connects go out once connected; while unconnected they are refused
// (logged). A connection to a loopback address goes out from a loopback port of
// its own, registered as this process's (OwnEndpoint), so the application's own
// offline processor knows it from other programs on this machine. It moves itself
// into the thread it runs, so its slots run there.
// It reads no further lines while its hand-off is full; onMessageReceived
// then goes on with the lines it left.
class TcpClientThread : public ClientThread
{
    Q_OBJECT
public:
    // user: the console user whose login lines are recognised.
    explicit TcpClientThread(const QString& user, const LinkLimits& limits = LinkLimits());
    ~TcpClientThread() override;

    // Any thread. True while the socket exists and is not unconnected.
    bool isConnected() const;
    // Any thread. The host and port of the last connection request.
    QString hostAddress() const;
    quint16 port() const;
    // Any thread. While busy, "asyncget" lines are dropped.
    void setAppBusy(bool busy);
    bool appBusy() const;
    // What the listeners of its signals hand on to another thread; its
    // bounds are the limits' (maxHandOffReports, maxHandOffBytes).
    LinkHandOff& handOff() { return m_handOff; }
    // Any thread. On: a line over the limits' bound is dropped (logged) and the
    // connection goes on, as the application's own offline processor needs; off: such
    // a line closes the connection.
    void setDropsLongLines(bool drop);

signals:
    void connected();
    void disconnected();
    void oxaNetReady();
    void error(QString errorString);
    void messageSent(QByteArray message);
    void homeScreenData(QByteArray message);
    void optionCardSourceNames(QStringList sourceNames);
    void reconfigResponse(QByteArray message);
    void poSvData(DataFromDevice data);
    void enumsReceived(QStringList enums, QString svPath);
    void enterPassword();
    void incorrectPassword();
    // The console refused the login without trying its password.
    void loginNotTried();

public slots:
    void onStarted();
    void onFinished();
    void connectToHost(QString hostAddress, quint16 messagePort);
    void disconnectFromHost();
    void onConnected();
    void onDisconnected();
    void sendMessage(QByteArray message);
    void onMessageReceived();
    void onError(QAbstractSocket::SocketError socketError);

private:
    // Handles the complete lines received; false when reading stops: the
    // connection was closed or replaced, or the hand-off is full.
    bool handleReceivedLines(quint64 connection);
    // Reads what the ended connection left, past the hand-off's bound.
    void takeRestOfConnection();
    // False when the line closed the connection.
    bool handleLine(const QByteArray& bytes);
    void write(const QByteArray& message);
    void hold(const QByteArray& message);
    void dropHeldMessages();
    // A line over the bound: logged as dropped (the caller drops it) or the
    // connection closed; false when it closed.
    bool refuseLongLine();
    void closeForLongLine();
    void closeForOverflow(const QString& text);
    void waitForDisconnection();

    const LinkLimits m_limits;
    std::unique_ptr<QTcpSocket> m_socket;
    std::atomic<int> m_socketState{QAbstractSocket::UnconnectedState};
    std::atomic<bool> m_appBusy{false};
    std::atomic<bool> m_dropsLongLines{false};
    // The bytes received are the rest of a line being dropped, up to its line end.
    bool m_droppingLine = false;
    bool m_takingRest = false;
    mutable QMutex m_hostMutex;
    QString m_hostAddress;
    quint16 m_port = 0;
    // The registration of the connection being made, when its host is loopback.
    OwnEndpoint m_ownEndpoint;
    ReplyParser m_parser;
    LinkHandOff m_handOff;
    QByteArray m_received;
    // m_received up to here holds no line end.
    int m_searched = 0;
    // Messages asked for while the connection is being made: they go out, in
    // order, once it is made, and are dropped (logged) when it fails. Within
    // the limits' bounds; more are refused (logged once per connection).
    QList<QByteArray> m_held;
    qint64 m_heldBytes = 0;
    bool m_holdRefusalLogged = false;
    bool m_refusalLogged = false;
    // Counts connection requests: parsing stops when one arrives mid-burst.
    quint64 m_connection = 0;
    bool m_reading = false;
};
