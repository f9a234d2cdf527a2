#pragma once

#include "discovery/NetworkInterfaces.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>

// Watches the PC's side of the connection: every poll (the first one poll
// interval after creation) it checks for a usable IPv4 interface (valid, up,
// running, neither loopback nor point-to-point, with an IPv4 address that is
// not loopback; broadcasting is not needed), tells availability changes and
// reports a loss at every poll while there is none. Talking to the offline
// model (device address 127.0.0.1) needs no network. GUI thread.
class ClientConnectionWatchDog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool networkAvailable READ networkAvailable NOTIFY networkAvailableChanged)
public:
    static constexpr int PollMs = 5000;

    explicit ClientConnectionWatchDog(std::shared_ptr<const NetworkInterfaces> interfaces =
                                          NetworkInterfaces::application(),
                                      int pollMs = PollMs, QObject* parent = nullptr);

    // The application's, made on first use and destroyed at exit.
    static ClientConnectionWatchDog* instance();

    bool networkAvailable() const { return m_networkAvailable; }

    static bool hasUsableInterface(const QList<NetworkInterfaceEntry>& interfaces);

signals:
    void networkAvailableChanged(bool available);
    void connectionLost();

public slots:
    void onPollingTimeout();

private:
    std::shared_ptr<const NetworkInterfaces> m_interfaces;
    const int m_pollMs;
    bool m_networkAvailable = true;
    QTimer m_poll;
};
