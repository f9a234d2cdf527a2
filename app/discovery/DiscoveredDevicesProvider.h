#pragma once

#include "discovery/BroadcastDiscovery.h"

#include <QHostAddress>
#include <QString>

class QTimer;
class QUdpSocket;

// Discovery of the product's processors (node class "zelSonabrickMORAVEX"):
// the broadcast cycles of BroadcastDiscovery with the node's class, instance
// name, software and hardware versions, and the check of one typed address:
// the query goes to that address alone and its reply (only a datagram from
// that address counts) confirms a processor with its hardware version, or
// says there is none there, also when nothing answers within the window
// unless the password dialog is waiting. A check ends the broadcast cycles.
class DiscoveredDevicesProvider : public BroadcastDiscovery
{
    Q_OBJECT
public:
    static constexpr int ReplyWindowMs = 2000;
    static const QString ProductClassName;
    static const QStringList QueryLines;

    explicit DiscoveredDevicesProvider(QObject* parent = nullptr, int replyWindowMs = ReplyWindowMs,
                                       std::shared_ptr<const NetworkInterfaces> interfaces =
                                           NetworkInterfaces::application());

    void getDeviceDetailsForIP(QString ipAddress);
    // The pending check ends without a word.
    void ignoreDeviceDetailsResponse();
    // A check that gets no reply says nothing until the next cycle or check.
    void waitForPassword();

signals:
    void moravexConfirmed(QString deviceType);
    void invalidIPForMoravex();

public slots:
    void onReadyReadForManual();
    // The check's window closed with no reply.
    void cancelDeviceDetailsRequest();

protected:
    bool accepts(const DeviceInfo& info) const override;
    void rescan() override;

private:
    void stopManualCheck();

    QUdpSocket* m_manualSocket = nullptr;
    QTimer* m_manualTimer = nullptr;
    QHostAddress m_manualAddress;
    bool m_waitForPassword = false;
};
