/*
 * Sets up the wall controller list: the provider is made as a child of the model and attached, and
 * the base class does the scanning and merging. Passing false leaves out the hardware version
 * role, which this provider's query never requests.
 */
#include "discovery/DiscoveredWallControllersListModel.h"

#include "discovery/ClientConnectionWatchDog.h"
#include "discovery/DiscoveredWallControllersListProvider.h"

DiscoveredWallControllersListModel::DiscoveredWallControllersListModel(QObject* parent)
    : DiscoveredWallControllersListModel(ClientConnectionWatchDog::instance(),
                                         DiscoveredWallControllersListProvider::ReplyWindowMs,
                                         NetworkInterfaces::application(), parent)
{
}

DiscoveredWallControllersListModel::DiscoveredWallControllersListModel(
    ClientConnectionWatchDog* watchdog, int replyWindowMs, std::shared_ptr<const NetworkInterfaces> interfaces,
    QObject* parent)
    : DiscoveryListModel(watchdog, false, parent)
{
    attach(new DiscoveredWallControllersListProvider(this, replyWindowMs, std::move(interfaces)));
}
