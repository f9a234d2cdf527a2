#pragma once

#include "discovery/NetworkInterfaces.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QString>

// Where a discovery cycle sends its query: one socket per target, bound to an
// address of this machine, sending to a (broadcast) address on the console
// port. The setting "Network/DiscoveryTargets" names them as "bind>target"
// pairs separated by ";"; without it every up, running, broadcast-capable IPv4
// interface address (neither loopback nor point-to-point) sends to its
// broadcast address. A target address is served once.
class DiscoveryTargets
{
public:
    struct Target
    {
        QHostAddress bind;
        QHostAddress destination;
        // Set for an interface's address; invalid for a pair of the setting.
        QNetworkInterface interface;
    };

    // The setting's pairs when it is present, else the interfaces'.
    static QList<Target> current(const NetworkInterfaces& interfaces);
    static QList<Target> fromInterfaces(const QList<NetworkInterfaceEntry>& interfaces);
    // Pairs that are not two addresses of one protocol are left out (and logged).
    static QList<Target> fromSetting(const QString& setting);
};
