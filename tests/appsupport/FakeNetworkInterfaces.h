#pragma once

#include "discovery/NetworkInterfaces.h"

#include <QList>
#include <QString>

namespace KstTest {

// A made-up interface list for the client's discovery and watchdogs, so no
// test reads (or broadcasts on) the machine's. Every client test program
// starts with quiet(): the watchdog sees a network, discovery finds nowhere
// to broadcast.
class FakeNetworkInterfaces : public NetworkInterfaces
{
public:
    explicit FakeNetworkInterfaces(QList<NetworkInterfaceEntry> entries = {})
        : m_entries(std::move(entries))
    {
    }

    QList<NetworkInterfaceEntry> list() const override { return m_entries; }
    void set(QList<NetworkInterfaceEntry> entries) { m_entries = std::move(entries); }

    // Up and running with one IPv4 address (documentation range), no broadcast.
    static NetworkInterfaceEntry unicastOnly(const QString& ip = QStringLiteral("192.0.2.10"))
    {
        NetworkInterfaceEntry entry;
        entry.flags = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
        entry.addresses.append({QHostAddress(ip), QHostAddress()});
        return entry;
    }
    static NetworkInterfaceEntry broadcasting(const QString& ip, const QString& broadcast)
    {
        NetworkInterfaceEntry entry;
        entry.flags = QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanBroadcast;
        entry.addresses.append({QHostAddress(ip), QHostAddress(broadcast)});
        return entry;
    }
    static std::shared_ptr<FakeNetworkInterfaces> quiet()
    {
        return std::make_shared<FakeNetworkInterfaces>(QList<NetworkInterfaceEntry>{unicastOnly()});
    }

private:
    QList<NetworkInterfaceEntry> m_entries;
};

} // namespace KstTest
