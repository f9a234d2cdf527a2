#include "link/TCPAdaptor.h"

#include "link/RequestLine.h"
#include "link/TcpClientThread.h"
#include "settings/NetworkSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

namespace {

TCPAdaptor* applicationLink = nullptr;

void destroyApplicationLink()
{
    delete applicationLink;
    applicationLink = nullptr;
}

} // namespace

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
    // One slot per change of state, which it records before it tells anyone: a
    // listener of oxaNetReady already finds the link ready.
    connect(thread, &TcpClientThread::disconnected, this, &TCPAdaptor::onDisconnected);
    connect(thread, &TcpClientThread::error, this, &TCPAdaptor::onError);
    connect(thread, &TcpClientThread::oxaNetReady, this, &TCPAdaptor::onOxaNetReady);
    connect(thread, &TcpClientThread::enterPassword, this, &TCPAdaptor::onEnterPasswrod);
    connect(thread, &TcpClientThread::incorrectPassword, this, &TCPAdaptor::onIncorrectPassword);
    connect(thread, &TcpClientThread::homeScreenData, this, &TCPAdaptor::homeScreenData);
    connect(thread, &TcpClientThread::optionCardSourceNames, this, &TCPAdaptor::optionCardSourceNames);
    connect(thread, &TcpClientThread::reconfigResponse, this, &TCPAdaptor::reconfigResponse);
    connect(thread, &TcpClientThread::poSvData, this, &TCPAdaptor::onPoSvData);
    connect(thread, &TcpClientThread::enumsReceived, this, &TCPAdaptor::enumsAvailable);
    thread->start(QThread::InheritPriority);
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
