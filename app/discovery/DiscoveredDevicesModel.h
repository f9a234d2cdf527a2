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

    // The reply window of the models the screens make (the provider's 2000 ms
    // unless set); window tests shorten it. Takes effect for models made afterwards.
    static int defaultReplyWindowMs();
    static void setDefaultReplyWindowMs(int replyWindowMs);

    Q_INVOKABLE void getDeviceDetailsForIP(QString ipAddress);
    Q_INVOKABLE void ignoreDeviceDetailsResponse();
    Q_INVOKABLE void waitForPassword();

signals:
    void invalidIPForMoravex();
    void moravexConfirmed(QString deviceType);

private:
    DiscoveredDevicesProvider* m_provider;
};
