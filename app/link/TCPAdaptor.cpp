#include "link/TCPAdaptor.h"

#include "link/RequestLine.h"
#include "link/TcpClientThread.h"
#include "settings/NetworkSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#include <cstddef>
#include <list>
#include <type_traits>
#include <utility>

namespace {

TCPAdaptor* applicationLink = nullptr;

// The hand-off's keys (made where used: the socket thread reads them).
// Records of one object, state variable, value form and verb supersede each
// other: the verbs mean different things to the controls.
QString handOffKeyOfRecord(const DataFromDevice& data)
{
    const QChar separator(0x1f);
    return QLatin1String("record") + separator + data.poName + separator + data.svName + separator + data.valueType
           + separator + data.command;
}

// What a report's arguments hold, as counted against the hand-off's byte bound.
qint64 handOffBytes(const QString& text)
{
    return 2 * text.size();
}

qint64 handOffBytes(const QByteArray& bytes)
{
    return bytes.size();
}

qint64 handOffBytes(const QStringList& texts)
{
    qint64 bytes = 0;
    for (const QString& text : texts)
        bytes += handOffBytes(text);
    return bytes;
}

qint64 handOffBytes(const DataFromDevice& data)
{
    return handOffBytes(data.poName) + handOffBytes(data.svName) + handOffBytes(data.valueType)
           + handOffBytes(data.value) + handOffBytes(data.command);
}

void destroyApplicationLink()
{
    delete applicationLink;
    applicationLink = nullptr;
}

} // namespace

template <typename... Args, typename Deliver, typename KeyOf>
void TCPAdaptor::relay(void (TcpClientThread::*signal)(Args...), Deliver deliver, KeyOf keyOf, bool keepsFirst)
{
    // Direct: the report is queued in the socket thread, in the order the thread emits.
    connect(
        m_thread.get(), signal, this,
        [this, deliver, keyOf, keepsFirst](Args... args) {
            const qint64 bytes = (qint64(0) + ... + handOffBytes(args));
            QString key;
            if constexpr (!std::is_same_v<KeyOf, std::nullptr_t>)
                key = keyOf(args...);
            handOn(
                std::move(key), bytes, [deliver, args...] { deliver(args...); }, keepsFirst);
        },
        Qt::DirectConnection);
}

TCPAdaptor::TCPAdaptor(const LinkLimits& limits, QObject* parent)
    : QObject(parent)
    , m_connectTimeoutMs(limits.connectTimeoutMs)
    , m_thread(std::make_unique<TcpClientThread>(NetworkSettings::consoleUser(), limits))
    , m_connectTimer(new QTimer(this))
{
    qRegisterMetaType<DataFromDevice>("DataFromDevice");
    m_connectTimer->setSingleShot(true);
    TcpClientThread* thread = m_thread.get();
    connect(m_connectTimer, &QTimer::timeout, this, &TCPAdaptor::onTimeOut);
    connect(this, &TCPAdaptor::connectToHost, thread, &TcpClientThread::connectToHost);
    connect(this, &TCPAdaptor::disconnectFromHost, thread, &TcpClientThread::disconnectFromHost);
    connect(this, &TCPAdaptor::sendMessage, thread, &TcpClientThread::sendMessage);
    // Every report goes through the thread's hand-off, so they keep their
    // order. One slot per change of state, which it records before it tells
    // anyone: a listener of oxaNetReady already finds the link ready.
    relay(&TcpClientThread::disconnected, [this] { onDisconnected(); });
    relay(&TcpClientThread::error, [this](const QString& text) { onError(text); });
    relay(&TcpClientThread::oxaNetReady, [this] { onOxaNetReady(); });
    relay(&TcpClientThread::enterPassword, [this] { onEnterPasswrod(); });
    relay(&TcpClientThread::incorrectPassword, [this] { onIncorrectPassword(); });
    // The login reply comes this way too; only documents replace each other.
    relay(
        &TcpClientThread::homeScreenData, [this](const QByteArray& message) { emit homeScreenData(message); },
        [](const QByteArray& message) {
            return message.startsWith("connect logged in as ") ? QString() : QStringLiteral("config");
        },
        false);
    relay(
        &TcpClientThread::optionCardSourceNames,
        [this](const QStringList& names) { emit optionCardSourceNames(names); },
        [](const QStringList&) { return QStringLiteral("sourceNames"); }, false);
    relay(&TcpClientThread::reconfigResponse, [this](const QByteArray& message) { emit reconfigResponse(message); });
    relay(
        &TcpClientThread::poSvData, [this](const DataFromDevice& data) { onPoSvData(data); }, handOffKeyOfRecord);
    relay(&TcpClientThread::enumsReceived,
          [this](const QStringList& enums, const QString& path) { emit enumsAvailable(enums, path); });
    thread->startUnlessEnding();
}

TCPAdaptor::~TCPAdaptor()
{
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
    m_connectTimer->setSingleShot(true);
    emit connectToHost(address, NetworkSettings::consolePort());
    m_connectTimer->start(m_connectTimeoutMs);
}

void TCPAdaptor::doDisconnect()
{
    // A call-off ends the attempt too: no time-out for a connection nobody waits for.
    m_connectTimer->stop();
    emit disconnectFromHost();
}

void TCPAdaptor::enterPassword(const QString& password)
{
    m_connectTimer->stop();
    Zq8Settings().setValue(SettingsKeys::CurrentDevicePassword, password);
    sendLogin(password);
}

void TCPAdaptor::onEnterPasswrod()
{
    m_connectTimer->stop();
    sendLogin(Zq8Settings().value(SettingsKeys::CurrentDevicePassword, QString()).toString());
}

void TCPAdaptor::sendLogin(const QString& password)
{
    QByteArray line;
    if (RequestLine::login(NetworkSettings::consoleUser(), password, line))
        emit sendMessage(line);
}

void TCPAdaptor::sendRequest(const DataFromDevice& request)
{
    QByteArray line;
    if (RequestLine::build(request, line))
        emit sendMessage(line);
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

void TCPAdaptor::handOn(QString key, qint64 bytes, std::function<void()> deliver, bool keepsFirst)
{
    if (m_thread->handOff().put({std::move(key), bytes, std::move(deliver), keepsFirst}))
        QMetaObject::invokeMethod(
            this, [this] { takeReports(); }, Qt::QueuedConnection);
}

void TCPAdaptor::takeReports()
{
    // A report's listener ran an event loop: this take goes on first, the next follows it.
    if (m_taking) {
        m_takeMissed = true;
        return;
    }
    m_taking = true;
    bool wasFull = false;
    std::list<LinkHandOff::Report> reports = m_thread->handOff().take(&wasFull);
    // The socket thread goes on reading while these are handed on.
    if (wasFull)
        QMetaObject::invokeMethod(m_thread.get(), &TcpClientThread::onMessageReceived, Qt::QueuedConnection);
    for (LinkHandOff::Report& report : reports)
        report.deliver();
    m_taking = false;
    if (std::exchange(m_takeMissed, false))
        QMetaObject::invokeMethod(
            this, [this] { takeReports(); }, Qt::QueuedConnection);
}

void TCPAdaptor::setOwnProcessor(bool own)
{
    m_thread->setDropsLongLines(own);
}

void TCPAdaptor::onDisconnected()
{
    m_connectTimer->stop();
    m_ready = false;
    emit disconnected();
}

void TCPAdaptor::onOxaNetReady()
{
    m_ready = true;
    emit oxaNetReady();
}

void TCPAdaptor::onError(QString errorString)
{
    m_connectTimer->stop();
    m_ready = false;
    emit error(errorString);
    emit connectionLost();
}

void TCPAdaptor::onIncorrectPassword()
{
    m_connectTimer->stop();
    emit incorrectPassword();
}

void TCPAdaptor::onPoSvData(DataFromDevice data)
{
    emit dataAvailable(data);
}

void TCPAdaptor::onTimeOut()
{
    emit timeOutError();
}
