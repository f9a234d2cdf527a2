#pragma once

#include "controls/Zq8Control.h"

#include <QTimer>

class ClientConnectionWatchDog;

// Watches the console link: after every login it reads the node's device name
// once per interval, so a dead connection turns into an error of the link,
// and reports the link's connection loss (connectionLost). It also reports a
// loss when that many polls in a row go unanswered while the link stays open
// (a processor that hangs without closing). Polling stops when the link
// disconnects, a poll finds it logged out, or the client watchdog reports a
// loss; the next login starts it again.
class RemoteConnectionWatchDog : public Zq8Control
{
    Q_OBJECT
public:
    static constexpr int RepollMs = 5000;
    static constexpr int MaxUnansweredPolls = 3;

    explicit RemoteConnectionWatchDog(int repollMs = RepollMs, ClientConnectionWatchDog* client = nullptr,
                                      QObject* parent = nullptr);
    ~RemoteConnectionWatchDog() override;

    // The application's, made on first use (with the application's client
    // watchdog) and destroyed at exit.
    static RemoteConnectionWatchDog* instance();

    bool isPolling() const { return m_repoll && m_repoll->isActive(); }

public slots:
    // One "get" of the device name, while the link is logged in.
    void sendDataRequest() override;
    void onOxaNetReady() override;
    // Any record shows the processor answers.
    void onDataAvailable(DataFromDevice data) override;
    void onConnectionLost() override;
    void onDisconnected();
    void onClientConnectionLost();
    void onRepollTimeout();

private:
    void stopPolling();

    const int m_repollMs;
    // Made after the names are set, so setting them sends nothing.
    QTimer* m_repoll = nullptr;
    bool m_awaitingReply = false;
    int m_unansweredPolls = 0;
};
