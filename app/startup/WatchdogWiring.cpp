/*
 * Ties both watchdogs' loss signals to the view and offers the same two objects as name and
 * pointer pairs. Connect once: a second call would run each handler twice per loss. Qt drops the
 * connections when the view is destroyed.
 */
#include "startup/WatchdogWiring.h"

#include "discovery/ClientConnectionWatchDog.h"
#include "discovery/RemoteConnectionWatchDog.h"
#include "view/ViewLoader.h"

void connectWatchdogs(ViewLoader& view)
{
    QObject::connect(RemoteConnectionWatchDog::instance(), &RemoteConnectionWatchDog::connectionLost, &view,
                     &ViewLoader::onRemoteConnectionLost);
    QObject::connect(ClientConnectionWatchDog::instance(), &ClientConnectionWatchDog::connectionLost, &view,
                     &ViewLoader::onClientConnectionLost);
}

std::vector<QPair<QString, QObject*>> watchdogContextObjects()
{
    return {{QStringLiteral("clientConnectionWatchdog"), ClientConnectionWatchDog::instance()},
            {QStringLiteral("remoteConnectionWatchdog"), RemoteConnectionWatchDog::instance()}};
}
