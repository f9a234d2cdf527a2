/*
 * Checks at intervals whether the computer has a network a device could be reached on, and signals
 * the result; the offline model's address counts as available without one.
 */
#include "discovery/ClientConnectionWatchDog.h"

#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QCoreApplication>

namespace {

ClientConnectionWatchDog* applicationWatchDog = nullptr;

void destroyApplicationWatchDog()
{
    delete applicationWatchDog;
    // Cleared so that a later instance() call does not return the deleted object.
    applicationWatchDog = nullptr;
}

const QString OfflineModelAddress = QStringLiteral("127.0.0.1");

} // namespace

ClientConnectionWatchDog::ClientConnectionWatchDog(std::shared_ptr<const NetworkInterfaces> interfaces, int pollMs,
                                                   QObject* parent)
    : QObject(parent)
    , m_interfaces(std::move(interfaces))
    , m_pollMs(pollMs)
{
    // Single shot, started again at the end of onPollingTimeout, so the interval counts from the
    // end of a check, slots included. The first check comes one interval after construction.
    m_poll.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, &ClientConnectionWatchDog::onPollingTimeout);
    m_poll.start(m_pollMs);
}

ClientConnectionWatchDog* ClientConnectionWatchDog::instance()
{
    if (!applicationWatchDog) {
        applicationWatchDog = new ClientConnectionWatchDog();
        qAddPostRoutine(destroyApplicationWatchDog);
    }
    return applicationWatchDog;
}

bool ClientConnectionWatchDog::hasUsableInterface(const QList<NetworkInterfaceEntry>& interfaces)
{
    const QNetworkInterface::InterfaceFlags needed = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
    const QNetworkInterface::InterfaceFlags excluded = QNetworkInterface::IsLoopBack | QNetworkInterface::IsPointToPoint;
    for (const NetworkInterfaceEntry& entry : interfaces) {
        // Both needed flags must be set, hence the comparison with the whole mask, while a single
        // excluded flag rules the interface out.
        if (!entry.valid || (entry.flags & needed) != needed || (entry.flags & excluded))
            continue;
        for (const NetworkInterfaceEntry::Address& address : entry.addresses) {
            if (!address.ip.isNull() && !address.ip.isLoopback()
                && address.ip.protocol() == QAbstractSocket::IPv4Protocol)
                return true;
        }
    }
    return false;
}

void ClientConnectionWatchDog::onPollingTimeout()
{
    // The setting is read at each poll, so a changed address counts from the next one; on a match
    // the interfaces are not listed.
    const bool available =
        Zq8Settings().value(SettingsKeys::CurrentDeviceAddress).toString() == OfflineModelAddress
        || hasUsableInterface(m_interfaces->list());
    if (available != m_networkAvailable) {
        m_networkAvailable = available;
        emit networkAvailableChanged(available);
    }
    // Repeated at each failing poll, unlike the change signal: three failures after a good poll
    // give one networkAvailableChanged(false) and three connectionLost.
    if (!available)
        emit connectionLost();
    m_poll.start(m_pollMs);
}
