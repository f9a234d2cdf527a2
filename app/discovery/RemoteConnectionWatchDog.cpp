/*
 * Polls the processor over the console link with a repeating timer that starts at login. Each tick
 * sends one get, and any record arriving from the link counts as the answer. Too many unanswered
 * polls in a row lead to onConnectionLost, which stops polling, marks the connection unavailable
 * and emits connectionLost. A disconnect or a loss on the PC's side only stops the polling,
 * without that signal.
 */
#include "discovery/RemoteConnectionWatchDog.h"

#include "discovery/ClientConnectionWatchDog.h"
#include "link/TCPAdaptor.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

RemoteConnectionWatchDog* applicationRemoteWatchDog = nullptr;

void destroyApplicationRemoteWatchDog()
{
    delete applicationRemoteWatchDog;
    applicationRemoteWatchDog = nullptr;
}

const QString NodeObject = QStringLiteral("NPO");
const QString DeviceNamePath = QStringLiteral("Node\\SV\\DeviceName");

} // namespace

RemoteConnectionWatchDog::RemoteConnectionWatchDog(int repollMs, ClientConnectionWatchDog* client, QObject* parent)
    : Zq8Control(parent)
    , m_repollMs(repollMs)
{
    setPoName(NodeObject);
    setSvName(DeviceNamePath);
    m_repoll = new QTimer(this);
    connect(m_repoll, &QTimer::timeout, this, &RemoteConnectionWatchDog::onRepollTimeout);
    connect(TCPAdaptor::instance(), &TCPAdaptor::disconnected, this, &RemoteConnectionWatchDog::onDisconnected);
    if (client)
        connect(client, &ClientConnectionWatchDog::connectionLost, this,
                &RemoteConnectionWatchDog::onClientConnectionLost);
    setEntityName(QStringLiteral("Kerberos"));
    setValueType(QString());
    // Any record of the link shows the processor answers.
    setTakesEveryRecord(true);
}

RemoteConnectionWatchDog::~RemoteConnectionWatchDog()
{
    m_repoll->stop();
}

RemoteConnectionWatchDog* RemoteConnectionWatchDog::instance()
{
    if (!applicationRemoteWatchDog) {
        applicationRemoteWatchDog = new RemoteConnectionWatchDog(RepollMs, ClientConnectionWatchDog::instance());
        // Post routines run while the QCoreApplication is being destroyed, so the timer and
        // connections are gone before static destruction.
        qAddPostRoutine(destroyApplicationRemoteWatchDog);
    }
    return applicationRemoteWatchDog;
}

void RemoteConnectionWatchDog::stopPolling()
{
    m_repoll->stop();
    m_awaitingReply = false;
    m_unansweredPolls = 0;
}

void RemoteConnectionWatchDog::sendDataRequest()
{
    if (!m_repoll)
        return;
    TCPAdaptor* link = TCPAdaptor::instance();
    if (poName().isEmpty() || svName().isEmpty() || !link->isReady()) {
        stopPolling();
        return;
    }
    // The count grows when a tick finds the previous poll still open. With 5000 ms and a limit of
    // 3, polls go out 5, 10 and 15 seconds after login, and the tick at 20 seconds reports the
    // loss instead of sending a fourth.
    if (m_awaitingReply && ++m_unansweredPolls >= MaxUnansweredPolls) {
        qDebug() << "The processor left" << m_unansweredPolls << "polls unanswered.";
        onConnectionLost();
        return;
    }
    link->sendRequest(DataFromDevice(NodeObject, DeviceNamePath, QString(), QString(), QStringLiteral("get")));
    m_awaitingReply = true;
}

void RemoteConnectionWatchDog::onOxaNetReady()
{
    qDebug() << "OxaNetReady: starting watchdog...";
    setConnectionAvailable(true);
    // Clears what an earlier session left unanswered, so a new login starts counting from zero.
    stopPolling();
    m_repoll->start(m_repollMs);
}

void RemoteConnectionWatchDog::onDataAvailable(DataFromDevice)
{
    m_awaitingReply = false;
    m_unansweredPolls = 0;
}

void RemoteConnectionWatchDog::onConnectionLost()
{
    // Stopped before the signal, so a slot that checks isPolling sees false and polling restarted
    // by a slot is not stopped again here.
    stopPolling();
    setConnectionAvailable(false);
    emit connectionLost();
}

void RemoteConnectionWatchDog::onDisconnected()
{
    stopPolling();
}

void RemoteConnectionWatchDog::onClientConnectionLost()
{
    stopPolling();
}

void RemoteConnectionWatchDog::onRepollTimeout()
{
    sendDataRequest();
}
