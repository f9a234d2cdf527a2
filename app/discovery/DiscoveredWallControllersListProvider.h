#pragma once

#include "discovery/BroadcastDiscovery.h"

#include <QStringList>

// Discovery of the wall controllers: the broadcast cycles of
// BroadcastDiscovery with the node's class, instance name and software
// version, an 8000 ms reply window, and a first (empty) list published as soon
// as discovery starts. No check of a single address.
class DiscoveredWallControllersListProvider : public BroadcastDiscovery
{
    Q_OBJECT
public:
    static constexpr int ReplyWindowMs = 8000;
    static const QStringList QueryLines;
    static const QStringList ControllerClassNames;

    explicit DiscoveredWallControllersListProvider(QObject* parent = nullptr, int replyWindowMs = ReplyWindowMs,
                                                   std::shared_ptr<const NetworkInterfaces> interfaces =
                                                       NetworkInterfaces::application());

    // Publishes the (empty) list at once, then runs the cycles.
    void startDiscovery() override;

protected:
    bool accepts(const DeviceInfo& info) const override;
};
