/*
 * Runs the inherited broadcast cycles with a shorter query and keeps only replies whose class name
 * is in a fixed list.
 */
#include "discovery/DiscoveredWallControllersListProvider.h"

#include <QDebug>

// The get lines follow the order of DeviceInfo's fields and stop before the hardware version.
const QStringList DiscoveredWallControllersListProvider::QueryLines = {
    QStringLiteral("delay 100"),
    QStringLiteral("get \\\\Node\\AT\\Class_Name"),
    QStringLiteral("get \\\\Node\\AT\\Instance_Name"),
    QStringLiteral("get \\\\Node\\AT\\Software_Version"),
};

const QStringList DiscoveredWallControllersListProvider::ControllerClassNames = {
    QStringLiteral("Virelo Wall Controller RW-4TN"),
    QStringLiteral("Virelo Wall Controller RW-8TN"),
    QStringLiteral("Virelo Wall Controller RW-4T"),
    QStringLiteral("Virelo Wall Controller RW-N"),
};

DiscoveredWallControllersListProvider::DiscoveredWallControllersListProvider(
    QObject* parent, int replyWindowMs, std::shared_ptr<const NetworkInterfaces> interfaces)
    : BroadcastDiscovery(QueryLines, replyWindowMs, std::move(interfaces), parent)
{
}

void DiscoveredWallControllersListProvider::startDiscovery()
{
    // The end-of-window step is called directly, so the first list does not wait for the reply
    // window to pass.
    connectReplyWindow();
    onTimeout();
}

bool DiscoveredWallControllersListProvider::accepts(const DeviceInfo& info) const
{
    // Logged before the class check, so rejected replies show up too.
    qDebug().noquote() << "Wall controller reply from" << info.ipAddress << ":" << info.className << "/"
                       << info.instanceName << "/" << info.softwareVersion;
    return ControllerClassNames.contains(info.className);
}
