#pragma once

#include "discovery/DiscoveryListModel.h"
#include "discovery/NetworkInterfaces.h"

#include <QString>

#include <memory>

class DiscoveredDevicesProvider;

// The discovery screen's list of the product's processors (QML type
// DiscoveredDevicesModel) with the check of a typed address.
class DiscoveredDevicesModel : public DiscoveryListModel
{
    Q_OBJECT
public:
    // Scanning follows the application's client watchdog.
    explicit DiscoveredDevicesModel(QObject* parent = nullptr);
    DiscoveredDevicesModel(ClientConnectionWatchDog* watchdog, int replyWindowMs,
                           std::shared_ptr<const NetworkInterfaces> interfaces, QObject* parent = nullptr);

    Q_INVOKABLE void getDeviceDetailsForIP(QString ipAddress);
    Q_INVOKABLE void ignoreDeviceDetailsResponse();
    Q_INVOKABLE void waitForPassword();

signals:
    void invalidIPForMoravex();
    void moravexConfirmed(QString deviceType);

private:
    DiscoveredDevicesProvider* m_provider;
};
