/*
 * Queries processors in two ways: through the inherited broadcast cycles, filtered by class name,
 * and through a check of one address on a separate socket and single-shot timer. Starting a check
 * stops the broadcasting, sends the same query and arms the timer. Then either a reply or the
 * timeout gives the verdict. The password flag silences only the timeout verdict, and both a new
 * cycle and a new check clear it.
 */
#include "discovery/DiscoveredDevicesProvider.h"

#include "settings/NetworkSettings.h"

#include <QDebug>
#include <QTimer>
#include <QUdpSocket>

const QString DiscoveredDevicesProvider::ProductClassName = QStringLiteral("zelSonabrickMORAVEX");
const QStringList DiscoveredDevicesProvider::QueryLines = {
    QStringLiteral("delay 100"),
    QStringLiteral("get \\\\Node\\AT\\Class_Name"),
    QStringLiteral("get \\\\Node\\AT\\Instance_Name"),
    QStringLiteral("get \\\\Node\\AT\\Software_Version"),
    QStringLiteral("get \\\\Node\\SV\\HardwareVersion"),
};

DiscoveredDevicesProvider::DiscoveredDevicesProvider(QObject* parent, int replyWindowMs,
                                                     std::shared_ptr<const NetworkInterfaces> interfaces)
    : BroadcastDiscovery(QueryLines, replyWindowMs, std::move(interfaces), parent)
{
}

bool DiscoveredDevicesProvider::accepts(const DeviceInfo& info) const
{
    return info.className == ProductClassName;
}

void DiscoveredDevicesProvider::rescan()
{
    m_waitForPassword = false;
    BroadcastDiscovery::rescan();
}

void DiscoveredDevicesProvider::getDeviceDetailsForIP(QString ipAddress)
{
    qDebug() << "";
    m_waitForPassword = false;
    disconnectReplyWindow();
    closeSockets();
    // Socket and timer are made together at the first check and reused, so stopManualCheck needs
    // to test only the socket.
    if (!m_manualSocket) {
        m_manualSocket = new QUdpSocket(this);
        m_manualTimer = new QTimer(this);
        m_manualTimer->setSingleShot(true);
    }
    // What came after an earlier check ended is not this check's reply.
    readDatagrams(*m_manualSocket);
    // Connected again for each check because stopManualCheck disconnects it. The unique connection
    // keeps a check started during another from handling each datagram twice.
    connect(m_manualSocket, &QUdpSocket::readyRead, this, &DiscoveredDevicesProvider::onReadyReadForManual,
            Qt::UniqueConnection);
    connect(m_manualTimer, &QTimer::timeout, this, &DiscoveredDevicesProvider::cancelDeviceDetailsRequest,
            Qt::UniqueConnection);
    // Not an address: nothing is sent, so the window closes unanswered.
    m_manualAddress = QHostAddress(ipAddress);
    m_manualSocket->writeDatagram(queryDatagram(), m_manualAddress, NetworkSettings::consolePort());
    m_manualTimer->start(m_replyWindowMs);
}

void DiscoveredDevicesProvider::onReadyReadForManual()
{
    for (const Datagram& datagram : readDatagrams(*m_manualSocket)) {
        if (datagram.dropped || !datagram.sender.isEqual(m_manualAddress, QHostAddress::TolerantConversion))
            continue;
        m_manualTimer->stop();
        DeviceInfo info;
        if (parseDatagram(QString::fromUtf8(datagram.data), info))
            emit moravexConfirmed(info.hardwareVersion);
        else
            emit invalidIPForMoravex();
    }
}

void DiscoveredDevicesProvider::stopManualCheck()
{
    if (!m_manualSocket)
        return;
    // Disconnecting as well as stopping means a late reply gives no verdict; it waits in the
    // socket until the next check drains it.
    disconnect(m_manualTimer, &QTimer::timeout, this, &DiscoveredDevicesProvider::cancelDeviceDetailsRequest);
    m_manualTimer->stop();
    disconnect(m_manualSocket, &QUdpSocket::readyRead, this, &DiscoveredDevicesProvider::onReadyReadForManual);
}

void DiscoveredDevicesProvider::cancelDeviceDetailsRequest()
{
    stopManualCheck();
    if (!m_waitForPassword)
        emit invalidIPForMoravex();
}

void DiscoveredDevicesProvider::ignoreDeviceDetailsResponse()
{
    stopManualCheck();
}

void DiscoveredDevicesProvider::waitForPassword()
{
    m_waitForPassword = true;
}
