/*
 * Runs the console link from the GUI thread and leaves the socket to a thread of its own. Calls go
 * out as signals queued to the socket thread; what that thread emits is turned into LinkReport
 * objects, put into its hand-off and taken here in batches, where deliver picks the slot or signal
 * for each. Three single-shot timers steer the session: one bounds the wait for the greeting, one
 * repeats a login that was not tried, one dials again. The usual course is doConnect, greeting,
 * login line, ready, then requests and records.
 */
#include "link/TCPAdaptor.h"

#include "link/RequestLine.h"
#include "link/TcpClientThread.h"
#include "settings/NetworkSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <list>
#include <utility>

namespace {

TCPAdaptor* applicationLink = nullptr;

void destroyApplicationLink()
{
    delete applicationLink;
    applicationLink = nullptr;
}

} // namespace

// The lambda runs on the socket thread although its context object lives on the GUI thread, so it
// must touch nothing here but the hand-off.
template <typename... Args>
void TCPAdaptor::relay(void (TcpClientThread::*signal)(Args...), LinkReport (*report)(Args...))
{
    // Direct: the report is queued in the socket thread, in the order the thread emits.
    connect(
        m_thread.get(), signal, this, [this, report](Args... args) { handOn(report(std::move(args)...)); },
        Qt::DirectConnection);
}

TCPAdaptor::TCPAdaptor(const LinkLimits& limits, QObject* parent)
    : QObject(parent)
    , m_connectTimeoutMs(limits.connectTimeoutMs)
    , m_loginRetryMs(limits.loginRetryMs)
    , m_redialMs(limits.redialMs)
    , m_longestRedialMs(std::max(limits.redialMs, limits.longestRedialMs))
    , m_thread(std::make_unique<TcpClientThread>(NetworkSettings::consoleUser(), limits))
    , m_connectTimer(new QTimer(this))
    , m_loginRetry(new QTimer(this))
    , m_redial(new QTimer(this))
    , m_nextRedialMs(limits.redialMs)
{
    qRegisterMetaType<DataFromDevice>("DataFromDevice");
    m_connectTimer->setSingleShot(true);
    m_loginRetry->setSingleShot(true);
    m_redial->setSingleShot(true);
    TcpClientThread* thread = m_thread.get();
    connect(m_connectTimer, &QTimer::timeout, this, &TCPAdaptor::onTimeOut);
    connect(m_loginRetry, &QTimer::timeout, this, &TCPAdaptor::onEnterPasswrod);
    connect(m_redial, &QTimer::timeout, this, [this] {
        // A login since (a connection made meanwhile) needs nothing more.
        if (!m_ready)
            doConnect();
    });
    // The receiver lives in its own thread, so these connections are queued: the socket is worked
    // on there, and messages arrive in the order they are emitted.
    connect(this, &TCPAdaptor::connectToHost, thread, &TcpClientThread::connectToHost);
    connect(this, &TCPAdaptor::disconnectFromHost, thread, &TcpClientThread::disconnectFromHost);
    connect(this, &TCPAdaptor::sendMessage, thread, &TcpClientThread::sendMessage);
    // Every report goes through the thread's hand-off, so they keep their
    // order. One slot per change of state, which it records before it tells
    // anyone: a listener of oxaNetReady already finds the link ready.
    relay(&TcpClientThread::disconnected, &LinkReport::disconnected);
    relay(&TcpClientThread::error, &LinkReport::error);
    relay(&TcpClientThread::oxaNetReady, &LinkReport::ready);
    relay(&TcpClientThread::enterPassword, &LinkReport::greeting);
    relay(&TcpClientThread::incorrectPassword, &LinkReport::incorrectPassword);
    relay(&TcpClientThread::loginNotTried, &LinkReport::loginNotTried);
    relay(&TcpClientThread::homeScreenData, &LinkReport::homeScreenData);
    relay(&TcpClientThread::optionCardSourceNames, &LinkReport::sourceNames);
    relay(&TcpClientThread::reconfigResponse, &LinkReport::reconfigResponse);
    relay(&TcpClientThread::poSvData, &LinkReport::record);
    relay(&TcpClientThread::enumsReceived, &LinkReport::enums);
    // Started last, so that no report can be emitted before its relay is connected.
    thread->startUnlessEnding();
}

TCPAdaptor::~TCPAdaptor()
{
    // The relays run on the socket thread and reach the hand-off through m_thread, so the thread
    // has to end before the pointer is cleared.
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
    qDebug() << "TCPAdaptor destroyed.";
}

TCPAdaptor* TCPAdaptor::instance()
{
    if (!applicationLink) {
        applicationLink = new TCPAdaptor();
        qAddPostRoutine(destroyApplicationLink);
    }
    return applicationLink;
}

void TCPAdaptor::doConnect()
{
    const QString address = Zq8Settings().value(SettingsKeys::CurrentDeviceAddress).toString();
    qDebug().noquote() << "TCP Adaptor: connecting... to " + address;
    // A login retry or redial left from before would otherwise act on the new connection.
    m_loginRetry->stop();
    m_redial->stop();
    m_loginDeferred = false;
    m_connectTimer->setSingleShot(true);
    emit connectToHost(address, NetworkSettings::consolePort());
    // Runs until the greeting, not just until the socket connects; an error or a closed connection
    // stops it too.
    m_connectTimer->start(m_connectTimeoutMs);
}

void TCPAdaptor::doDisconnect()
{
    // A call-off ends the attempt too: no time-out for a connection nobody waits for.
    m_connectTimer->stop();
    m_loginRetry->stop();
    m_redial->stop();
    emit disconnectFromHost();
}

void TCPAdaptor::connectAgainLater()
{
    if (!m_ownProcessor)
        return;
    qInfo().noquote() << QStringLiteral("The link to the offline processor is made again in %1 ms").arg(m_nextRedialMs);
    m_connectTimer->stop();
    m_loginRetry->stop();
    // A hung connection goes; a closed one is unconnected already.
    emit disconnectFromHost();
    // onDisconnected and onError leave this timer alone, so the wait outlives the disconnection
    // asked for above. The wait doubles up to the cap: starting at 1000 with a cap of 5000,
    // successive calls wait 1000, 2000, 4000, 5000 and 5000 ms. A call during a wait starts it
    // over with the next value.
    m_redial->start(m_nextRedialMs);
    m_nextRedialMs = std::min(2 * m_nextRedialMs, m_longestRedialMs);
}

bool TCPAdaptor::isConnectingAgain() const
{
    return m_redial->isActive();
}

void TCPAdaptor::enterPassword(const QString& password)
{
    m_connectTimer->stop();
    Zq8Settings().setValue(SettingsKeys::CurrentDevicePassword, password);
    sendLogin(password);
}

// Serves the greeting and the retry timer alike; the password is read anew each time, so a retry
// uses the one stored last.
void TCPAdaptor::onEnterPasswrod()
{
    m_connectTimer->stop();
    sendLogin(Zq8Settings().value(SettingsKeys::CurrentDevicePassword, QString()).toString());
}

void TCPAdaptor::sendLogin(const QString& password)
{
    m_loginRetry->stop();
    QByteArray line;
    if (RequestLine::login(NetworkSettings::consoleUser(), password, line)) {
        // onLoginNotTried counts its wait from here; a password that cannot go into a line leaves
        // the clock as it was.
        m_sinceLogin.start();
        emit sendMessage(line);
    }
}

void TCPAdaptor::sendRequest(const DataFromDevice& request)
{
    QByteArray line;
    if (!RequestLine::build(request, line))
        return;
    emit sendMessage(line);
    // Says that the line was passed on, not that it was written: the socket thread may still hold
    // or drop it.
    emit requestSent(request);
}

bool TCPAdaptor::isReady() const
{
    return m_ready;
}

bool TCPAdaptor::isConnecting() const
{
    return m_connectTimer->isActive();
}

bool TCPAdaptor::isConnected() const
{
    return m_thread->isConnected();
}

QString TCPAdaptor::hostAddress() const
{
    return m_thread->hostAddress();
}

void TCPAdaptor::setAppBusy(bool busy)
{
    m_thread->setAppBusy(busy);
}

const LinkHandOff& TCPAdaptor::handOff() const
{
    return m_thread->handOff();
}

void TCPAdaptor::handOn(LinkReport report)
{
    if (m_thread->handOff().put(std::move(report)))
        QMetaObject::invokeMethod(
            this, [this] { takeReports(); }, Qt::QueuedConnection);
}

void TCPAdaptor::deliver(const LinkReport& report)
{
    switch (report.kind()) {
    case LinkReport::Kind::Disconnected:
        onDisconnected();
        break;
    case LinkReport::Kind::Error:
        onError(report.text());
        break;
    case LinkReport::Kind::Ready:
        onOxaNetReady();
        break;
    case LinkReport::Kind::Greeting:
        onEnterPasswrod();
        break;
    case LinkReport::Kind::IncorrectPassword:
        onIncorrectPassword();
        break;
    case LinkReport::Kind::LoginNotTried:
        onLoginNotTried();
        break;
    case LinkReport::Kind::HomeScreenData:
        emit homeScreenData(report.message());
        break;
    case LinkReport::Kind::SourceNames:
        emit optionCardSourceNames(report.texts());
        break;
    case LinkReport::Kind::ReconfigResponse:
        emit reconfigResponse(report.message());
        break;
    case LinkReport::Kind::Record:
        onPoSvData(report.data());
        break;
    case LinkReport::Kind::Enums:
        emit enumsAvailable(report.texts(), report.text());
        break;
    }
}

void TCPAdaptor::takeReports()
{
    // A report's listener ran an event loop: this take goes on first, the next follows it.
    if (m_taking) {
        m_takeMissed = true;
        return;
    }
    // Without this mark a nested event loop would take newer reports and deliver them ahead of
    // those still waiting in the list below.
    m_taking = true;
    bool wasFull = false;
    // A full hand-off stops the socket thread in the middle of its buffer, and no new bytes need
    // arrive to start it again, so it has to be called.
    const std::list<LinkReport> reports = m_thread->handOff().take(&wasFull);
    // The socket thread goes on reading while these are handed on.
    if (wasFull)
        QMetaObject::invokeMethod(m_thread.get(), &TcpClientThread::onMessageReceived, Qt::QueuedConnection);
    for (const LinkReport& report : reports)
        deliver(report);
    m_taking = false;
    // However many wake-ups were missed, one more take is enough for what has gathered.
    if (std::exchange(m_takeMissed, false))
        QMetaObject::invokeMethod(
            this, [this] { takeReports(); }, Qt::QueuedConnection);
}

void TCPAdaptor::setOwnProcessor(bool own)
{
    m_ownProcessor = own;
    if (!own)
        m_redial->stop();
    m_thread->setDropsLongLines(own);
}

void TCPAdaptor::onDisconnected()
{
    m_connectTimer->stop();
    m_loginRetry->stop();
    m_ready = false;
    emit disconnected();
}

void TCPAdaptor::onOxaNetReady()
{
    m_ready = true;
    // The wait starts over at a login, not at a connection: a processor that accepts and then
    // closes is still dialled at growing intervals.
    m_nextRedialMs = m_redialMs;
    emit oxaNetReady();
}

void TCPAdaptor::onError(QString errorString)
{
    m_connectTimer->stop();
    m_loginRetry->stop();
    m_ready = false;
    emit error(errorString);
    emit connectionLost();
}

void TCPAdaptor::onIncorrectPassword()
{
    m_connectTimer->stop();
    emit incorrectPassword();
}

void TCPAdaptor::onLoginNotTried()
{
    m_connectTimer->stop();
    // Once per connection: a long flood of others' logins would fill the log.
    if (!std::exchange(m_loginDeferred, true))
        qInfo() << "The console refused the login without trying the password (too many failed logins); it is "
                   "sent again until it is tried";
    // The wait runs from the last login line, not from the refusal. With a retry time of 2000 ms,
    // a refusal after 300 ms waits 1700 ms more, and one after 2500 ms is answered without a wait.
    // If no login line has gone out yet, the wait is 0 as well.
    const qint64 since = m_sinceLogin.isValid() ? m_sinceLogin.elapsed() : m_loginRetryMs;
    m_loginRetry->start(static_cast<int>(std::max<qint64>(0, m_loginRetryMs - since)));
}

void TCPAdaptor::onPoSvData(DataFromDevice data)
{
    emit dataAvailable(data);
}

void TCPAdaptor::onTimeOut()
{
    // The attempt itself is not ended here: a greeting that comes late is still answered with a
    // login.
    emit timeOutError();
}
