/*
 * Runs a repeating query cycle over UDP and publishes who answered. startDiscovery connects the
 * timer and calls rescan, which opens the sockets, sends the datagram and starts the reply window.
 * onReadyRead collects accepted replies in m_pending and restarts the window, so it closes only
 * after a quiet spell; onTimeout then publishes the list and calls rescan again.
 */
#include "discovery/BroadcastDiscovery.h"

#include "discovery/DiscoveryTargets.h"
#include "settings/NetworkSettings.h"

#include <QDebug>
#include <QUdpSocket>

namespace {

const QString DelayLine = QStringLiteral("delay 100");

} // namespace

BroadcastDiscovery::BroadcastDiscovery(const QStringList& lines, int replyWindowMs,
                                       std::shared_ptr<const NetworkInterfaces> interfaces, QObject* parent)
    : QObject(parent)
    , m_replyWindowMs(replyWindowMs)
    , m_interfaces(std::move(interfaces))
{
    // Queued connections can carry these types only once they are registered.
    qRegisterMetaType<DeviceInfo>("DeviceInfo");
    qRegisterMetaType<QMap<QString, DeviceInfo>>("QMap<QString,DeviceInfo>");
    for (const QString& line : lines) {
        if (m_queries.contains(line))
            continue;
        // The datagram keeps the delay line, but m_queries loses it below so that its indexes
        // match the reply lines. Lines A, "delay 100", B go out as three, and B's answer is read
        // at index 1.
        m_queries.append(line);
        m_datagram += line.toUtf8() + '\n';
    }
    // The delay is for the device; it has no reply.
    m_queries.removeAll(DelayLine);
    m_replyWindow.setSingleShot(true);
}

BroadcastDiscovery::~BroadcastDiscovery()
{
    closeSockets();
}

void BroadcastDiscovery::startDiscovery()
{
    connectReplyWindow();
    rescan();
}

void BroadcastDiscovery::stopDiscovery()
{
    // Stopping the timer is not enough: the sockets stay open, and a late reply starts it again in
    // onReadyRead. Without the slot that timeout publishes nothing.
    disconnectReplyWindow();
    m_replyWindow.stop();
}

void BroadcastDiscovery::connectReplyWindow()
{
    // The unique connection keeps a repeated startDiscovery from running onTimeout twice per
    // window.
    connect(&m_replyWindow, &QTimer::timeout, this, &BroadcastDiscovery::onTimeout, Qt::UniqueConnection);
}

void BroadcastDiscovery::disconnectReplyWindow()
{
    disconnect(&m_replyWindow, &QTimer::timeout, this, &BroadcastDiscovery::onTimeout);
}

void BroadcastDiscovery::rescan()
{
    closeSockets();
    for (const DiscoveryTargets::Target& target : DiscoveryTargets::current(*m_interfaces)) {
        auto* socket = new QUdpSocket(this);
        // A socket that cannot bind or send simply hears nothing.
        socket->bind(target.bind, 0);
        if (target.interface.isValid())
            socket->setMulticastInterface(target.interface);
        connect(socket, &QUdpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        m_sockets.append({socket, target.destination});
    }
    sendQueries();
    m_replyWindow.start(m_replyWindowMs);
}

void BroadcastDiscovery::closeSockets()
{
    m_replyWindow.stop();
    for (const BroadcastSocket& pair : m_sockets) {
        // Cut first, so that closing cannot call back into onReadyRead. The socket is deleted at
        // once, so this must not run from inside its own readyRead signal.
        disconnect(pair.socket, nullptr, this, nullptr);
        pair.socket->close();
        delete pair.socket;
    }
    m_sockets.clear();
}

void BroadcastDiscovery::sendQueries()
{
    m_pending.clear();
    const quint16 port = NetworkSettings::consolePort();
    for (const BroadcastSocket& pair : m_sockets)
        pair.socket->writeDatagram(m_datagram, pair.destination, port);
}

QList<BroadcastDiscovery::Datagram> BroadcastDiscovery::readDatagrams(QUdpSocket& socket)
{
    QList<Datagram> datagrams;
    while (socket.hasPendingDatagrams()) {
        const qint64 size = socket.pendingDatagramSize();
        Datagram datagram;
        // The clamp turns a size of -1 into 0 and caps the buffer. A datagram of 2500 bytes is
        // still read, which takes it off the queue, but it is returned empty and marked dropped.
        datagram.data.resize(static_cast<int>(qBound<qint64>(0, size, MaxDatagramBytes)));
        if (socket.readDatagram(datagram.data.data(), datagram.data.size(), &datagram.sender) < 0)
            break;
        if (size > MaxDatagramBytes) {
            datagram.data.clear();
            datagram.dropped = true;
        }
        datagrams.append(datagram);
    }
    return datagrams;
}

void BroadcastDiscovery::onReadyRead(QObject* sender)
{
    auto* socket = qobject_cast<QUdpSocket*>(sender);
    if (!socket)
        return;
    m_replyWindow.stop();
    for (const Datagram& datagram : readDatagrams(*socket)) {
        if (datagram.dropped || datagram.sender.isNull()
            || datagram.sender.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        const QString address = datagram.sender.toString();
        // A device answers once per window; a second reply is not read.
        if (m_pending.contains(address))
            continue;
        DeviceInfo info;
        info.ipAddress = address;
        // Only accepted replies are stored, so an incomplete one does not block a later complete
        // reply from the same address.
        if (parseDatagram(QString::fromUtf8(datagram.data), info))
            m_pending.insert(address, info);
    }
    m_replyWindow.start(m_replyWindowMs);
}

void BroadcastDiscovery::onTimeout()
{
    // Copied because a slot may change m_pending during the signal: startDiscovery, for one,
    // clears it through sendQueries.
    const QMap<QString, DeviceInfo> devices = m_pending;
    emit deviceList(devices);
    if (devices.isEmpty())
        emit noDeviceFound();
    m_pending.clear();
    rescan();
}

bool BroadcastDiscovery::parseDatagram(const QString& reply, DeviceInfo& info) const
{
    const QStringList parts = reply.split(QLatin1Char('\n'));
    if (parts.size() < m_queries.size()) {
        qDebug() << "Incomplete response received.";
        return false;
    }
    for (int i = 0; i < m_queries.size(); ++i) {
        QString part = parts.at(i);
        part.remove(QLatin1Char('"'));
        // The value is what follows the echoed query: for a query name, the line "name" "Hall A"
        // loses its quotes and yields Hall A. A line without the echo leaves its field as it was.
        const int at = part.indexOf(m_queries.at(i));
        if (at < 0)
            continue;
        const QString value = part.mid(at + m_queries.at(i).size()).trimmed();
        QString* field = info.field(i);
        // Fields are display text: one longer than any name is not taken.
        if (field && value.size() <= MaxFieldLength)
            *field = value;
    }
    return accepts(info);
}
