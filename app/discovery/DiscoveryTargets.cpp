/*
 * Works out which local address sends the query to which destination, either from the setting or
 * from the machine's interfaces. Both ways keep the first target for a destination and drop later
 * ones, so a network is not queried twice in one cycle.
 */
#include "discovery/DiscoveryTargets.h"

#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QDebug>

namespace {

bool servesDestination(const QList<DiscoveryTargets::Target>& targets, const QHostAddress& destination)
{
    for (const DiscoveryTargets::Target& target : targets) {
        if (target.destination == destination)
            return true;
    }
    return false;
}

} // namespace

QList<DiscoveryTargets::Target> DiscoveryTargets::current(const NetworkInterfaces& interfaces)
{
    Zq8Settings settings;
    // Presence alone decides: a setting that is empty or has no valid pair gives an empty list,
    // with no fallback to the interfaces.
    if (settings.contains(SettingsKeys::DiscoveryTargets))
        return fromSetting(settings.value(SettingsKeys::DiscoveryTargets).toString());
    return fromInterfaces(interfaces.list());
}

QList<DiscoveryTargets::Target> DiscoveryTargets::fromInterfaces(const QList<NetworkInterfaceEntry>& interfaces)
{
    const QNetworkInterface::InterfaceFlags needed =
        QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanBroadcast;
    const QNetworkInterface::InterfaceFlags excluded = QNetworkInterface::IsLoopBack | QNetworkInterface::IsPointToPoint;
    QList<Target> targets;
    for (const NetworkInterfaceEntry& entry : interfaces) {
        // Every needed flag must be set, while a single excluded one is enough to skip the
        // interface.
        if (!entry.valid || (entry.flags & needed) != needed || (entry.flags & excluded))
            continue;
        for (const NetworkInterfaceEntry::Address& address : entry.addresses) {
            if (servesDestination(targets, address.broadcast))
                continue;
            if (address.ip.isNull() || address.ip.isLoopback()
                || address.ip.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            targets.append({address.ip, address.broadcast, entry.interface});
        }
    }
    return targets;
}

QList<DiscoveryTargets::Target> DiscoveryTargets::fromSetting(const QString& setting)
{
    QList<Target> targets;
    for (const QString& pair : setting.split(QLatin1Char(';'))) {
        // Empty pieces, such as the one after a trailing semicolon, are skipped without a warning.
        if (pair.trimmed().isEmpty())
            continue;
        const QStringList addresses = pair.split(QLatin1Char('>'));
        Target target;
        if (addresses.size() != 2 || !target.bind.setAddress(addresses.at(0).trimmed())
            || !target.destination.setAddress(addresses.at(1).trimmed())
            || target.bind.protocol() != target.destination.protocol()) {
            qWarning().noquote() << "Discovery target left out:" << pair;
            continue;
        }
        if (!servesDestination(targets, target.destination))
            targets.append(target);
    }
    return targets;
}
