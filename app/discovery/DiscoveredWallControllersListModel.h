#pragma once

#include "discovery/DiscoveryListModel.h"
#include "discovery/NetworkInterfaces.h"

#include <memory>

// The list of the wall controllers on the network (no hardware version).
class DiscoveredWallControllersListModel : public DiscoveryListModel
{
    Q_OBJECT
public:
    // Scanning follows the application's client watchdog.
    explicit DiscoveredWallControllersListModel(QObject* parent = nullptr);
    DiscoveredWallControllersListModel(ClientConnectionWatchDog* watchdog, int replyWindowMs,
                                       std::shared_ptr<const NetworkInterfaces> interfaces, QObject* parent = nullptr);
};
