#pragma once

#include "discovery/DeviceInfo.h"

#include <QAbstractListModel>
#include <QHash>
#include <QMap>
#include <QString>

class BroadcastDiscovery;
class ClientConnectionWatchDog;

// The list of discovered devices a discovery screen shows, one row per device
// in address-text order, and the scanning that fills it: scanning runs while
// the client watchdog reports a network. Each published list is merged in:
// devices gone are removed, new ones inserted at their place, and devices in
// both lists keep their row as it was.
class DiscoveryListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role
    {
        ClassNameRole = Qt::UserRole + 1,
        InstanceNameRole,
        IpAddressRole,
        SoftwareVersionRole,
        HardwareVersionRole
    };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QMap<QString, DeviceInfo>& devices() const { return m_devices; }

    // Empties the list; scans when the network is available.
    Q_INVOKABLE void startScanning();
    Q_INVOKABLE void stopScanning();
    Q_INVOKABLE void clear();

signals:
    void noDeviceFound();
    void scanningForDevices();

public slots:
    void onDeviceList(QMap<QString, DeviceInfo> devices);
    void onNetworkAvailableChanged(bool bAvailable);

protected:
    DiscoveryListModel(ClientConnectionWatchDog* watchdog, bool withHardwareVersion, QObject* parent);
    // Listens to the discovery (a child of the model) and to the watchdog.
    void attach(BroadcastDiscovery* discovery);

private:
    ClientConnectionWatchDog* m_watchdog;
    const bool m_withHardwareVersion;
    BroadcastDiscovery* m_discovery = nullptr;
    QMap<QString, DeviceInfo> m_devices;
};
