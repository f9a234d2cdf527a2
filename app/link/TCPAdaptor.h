#pragma once

#include "link/DataFromDevice.h"
#include "link/LinkHandOff.h"
#include "link/LinkLimits.h"
#include "link/LinkReport.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QTimer;
class TcpClientThread;

// The console link's face on the GUI thread: connects to the stored device
// address, logs in with the stored password, builds request lines and hands
// every reply on as a signal. A login the console refused without trying the
// password (others' failed logins hold every turn) is sent again, never
// reported as a wrong password. It owns the socket thread (TcpClientThread),
// whose reports reach it in order through the thread's hand-off, taken once
// per pass of the event loop: of configuration documents it hands on the
// newest that came meanwhile, of values of one state variable the first and
// the newest.
// Ready-made lines go out by emitting sendMessage; the bytes are sent unchanged.
class TCPAdaptor : public QObject
{
    Q_OBJECT
public:
    // Starts the socket thread.
    explicit TCPAdaptor(const LinkLimits& limits = LinkLimits(), QObject* parent = nullptr);
    // Stops and waits for the socket thread.
    ~TCPAdaptor() override;

    // The application's link, made on first use and destroyed with the application object.
    static TCPAdaptor* instance();

    // Stores the password (sealed) and sends the login line with it.
    void enterPassword(const QString& password);
    // Sends the request line of the record (requestSent); nothing when its
    // object or state-variable name is empty or a field cannot go into a line.
    void sendRequest(const DataFromDevice& request);
    // Logged in.
    bool isReady() const;
    // The socket is not unconnected (looking up, connecting, connected or closing).
    bool isConnected() const;
    // A connection was asked for and the console has not greeted, refused or
    // closed yet, nor was it called off; true before the socket thread takes it up.
    bool isConnecting() const;
    // The host of the last connection request.
    QString hostAddress() const;
    // The application is busy with a processor-side operation: "asyncget" lines are dropped.
    void setAppBusy(bool busy);
    // The socket thread's reports not yet handed on (its bounds are the limits').
    const LinkHandOff& handOff() const;
    // The link talks to the application's own offline processor: a line over the
    // bound is dropped (logged) instead of closing the connection, so the processor
    // is not given up for one reply. Off: a connection asked for again later is not made.
    void setOwnProcessor(bool own);
    // Closes the connection, if any, and connects again a while later (LinkLimits::
    // redialMs, longer each time until a login), for the own processor whose link was
    // refused, closed or hangs; nothing unless setOwnProcessor is on. doConnect and
    // doDisconnect call it off.
    void connectAgainLater();
    bool isConnectingAgain() const;

signals:
    void connectToHost(QString hostAddress, quint16 messagePort);
    void disconnectFromHost();
    void disconnected();
    void error(QString errorString);
    void homeScreenData(QByteArray message);
    void optionCardSourceNames(QStringList sourceNames);
    void reconfigResponse(QByteArray message);
    void dataAvailable(DataFromDevice data);
    void sendMessage(QByteArray message);
    // The line of the request went to the socket thread, after sendMessage.
    void requestSent(const DataFromDevice& request);
    void oxaNetReady();
    void connectionLost();
    void timeOutError();
    void incorrectPassword();
    void enumsAvailable(QStringList enums, QString svPath);

public slots:
    void doConnect();
    void doDisconnect();
    // The console greeted: stops the connect timer and logs in with the stored password.
    void onEnterPasswrod();
    // The socket thread's reports: each updates the state, then tells the listeners.
    void onDisconnected();
    void onOxaNetReady();
    void onError(QString errorString);
    void onIncorrectPassword();
    // The console did not try the password: the login goes again.
    void onLoginNotTried();
    void onPoSvData(DataFromDevice data);
    void onTimeOut();

private:
    void sendLogin(const QString& password);
    // Each emission of the socket thread's signal becomes the report made of its
    // arguments, queued in the hand-off on the socket thread.
    template <typename... Args>
    void relay(void (TcpClientThread::*signal)(Args...), LinkReport (*report)(Args...));
    // Socket thread: queues the report for the GUI thread, waking it once per take.
    void handOn(LinkReport report);
    // GUI thread: updates the state (the slots above), then tells the listeners.
    void deliver(const LinkReport& report);
    // Hands on what the socket thread reported since the last take.
    void takeReports();

    const int m_connectTimeoutMs;
    const int m_loginRetryMs;
    const int m_redialMs;
    const int m_longestRedialMs;
    std::unique_ptr<TcpClientThread> m_thread;
    QTimer* m_connectTimer;
    // Sends the login again after a refusal that did not try it.
    QTimer* m_loginRetry;
    // Connects again after a loss of the own processor's link (connectAgainLater).
    QTimer* m_redial;
    // How long the next of them waits.
    int m_nextRedialMs;
    bool m_ownProcessor = false;
    // Since the last login line went out.
    QElapsedTimer m_sinceLogin;
    // A refusal without trying came on this connection (it is logged once).
    bool m_loginDeferred = false;
    bool m_ready = false;
    bool m_taking = false;
    // A wake-up came while taking: the next take is asked for when this one ends.
    bool m_takeMissed = false;
};
