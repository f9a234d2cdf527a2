/*
 * Keeps discovered devices in a map keyed by address text and shows them as rows, a device's row
 * being its key's position in the map. The discovery object publishes whole lists, and
 * onDeviceList turns each into single row removals and insertions so that views keep their state.
 * Watchdog changes start and stop the discovery. A subclass has to call attach before anything
 * scans, because the scanning methods use m_discovery unchecked.
 */
#include "discovery/DiscoveryListModel.h"

#include "discovery/BroadcastDiscovery.h"
#include "discovery/ClientConnectionWatchDog.h"

#include <QDebug>

#include <iterator>
#include <utility>

DiscoveryListModel::DiscoveryListModel(ClientConnectionWatchDog* watchdog, bool withHardwareVersion, QObject* parent)
    : QAbstractListModel(parent)
    , m_watchdog(watchdog)
    , m_withHardwareVersion(withHardwareVersion)
{
}

void DiscoveryListModel::attach(BroadcastDiscovery* discovery)
{
    m_discovery = discovery;
    connect(discovery, &BroadcastDiscovery::deviceList, this, &DiscoveryListModel::onDeviceList);
    connect(m_watchdog, &ClientConnectionWatchDog::networkAvailableChanged, this,
            &DiscoveryListModel::onNetworkAvailableChanged);
    connect(discovery, &BroadcastDiscovery::noDeviceFound, this, &DiscoveryListModel::noDeviceFound);
}

int DiscoveryListModel::rowCount(const QModelIndex&) const
{
    return m_devices.size();
}

QVariant DiscoveryListModel::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || index.row() >= m_devices.size())
        return QVariant();
    const DeviceInfo& device = *std::next(m_devices.cbegin(), index.row());
    switch (role) {
    case ClassNameRole:
        return device.className;
    case InstanceNameRole:
        return device.instanceName;
    case IpAddressRole:
        return device.ipAddress;
    case SoftwareVersionRole:
        return device.softwareVersion;
    case HardwareVersionRole:
        return m_withHardwareVersion ? QVariant(device.hardwareVersion) : QVariant();
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> DiscoveryListModel::roleNames() const
{
    QHash<int, QByteArray> names{
        {ClassNameRole, "className"},
        {InstanceNameRole, "instanceName"},
        {IpAddressRole, "ipAddress"},
        {SoftwareVersionRole, "softwareVersion"},
    };
    if (m_withHardwareVersion)
        names.insert(HardwareVersionRole, "hardwareVersion");
    return names;
}

void DiscoveryListModel::startScanning()
{
    // Cleared before the network check, so old rows vanish even when no scan can start. In that
    // case no signal is sent, and scanning begins when the watchdog reports a network.
    clear();
    if (!m_watchdog->networkAvailable())
        return;
    emit scanningForDevices();
    m_discovery->startDiscovery();
}

void DiscoveryListModel::stopScanning()
{
    m_discovery->stopDiscovery();
}

void DiscoveryListModel::onNetworkAvailableChanged(bool bAvailable)
{
    if (bAvailable) {
        emit scanningForDevices();
        m_discovery->startDiscovery();
        return;
    }
    clear();
    m_discovery->stopDiscovery();
    emit noDeviceFound();
}

void DiscoveryListModel::clear()
{
    // An empty list would give beginRemoveRows the range 0 to -1, which Qt does not allow.
    if (m_devices.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, m_devices.size() - 1);
    m_devices.clear();
    endRemoveRows();
}

void DiscoveryListModel::onDeviceList(QMap<QString, DeviceInfo> devices)
{
    qDebug().noquote() << "Devices found:" << devices.keys() << "listed:" << m_devices.keys();
    for (auto it = m_devices.begin(); it != m_devices.end();) {
        if (devices.contains(it.key())) {
            ++it;
            continue;
        }
        const int row = static_cast<int>(std::distance(m_devices.cbegin(), QMap<QString, DeviceInfo>::const_iterator(it)));
        beginRemoveRows(QModelIndex(), row, row);
        it = m_devices.erase(it);
        endRemoveRows();
    }
    for (auto it = devices.cbegin(); it != devices.cend(); ++it) {
        if (m_devices.contains(it.key()))
            continue;
        // The row must be known before the insertion. lowerBound finds the first key not less than
        // the new one, which is where the map will place it.
        const int row = static_cast<int>(
            std::distance(m_devices.cbegin(), std::as_const(m_devices).lowerBound(it.key())));
        beginInsertRows(QModelIndex(), row, row);
        m_devices.insert(it.key(), it.value());
        endInsertRows();
    }
}
