#pragma once

#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>

#include <memory>

// One network interface as discovery and the client watchdog see it.
struct NetworkInterfaceEntry
{
    struct Address
    {
        QHostAddress ip;
        QHostAddress broadcast;
    };

    // The machine's interface (for the multicast choice of a socket); invalid
    // for an entry that stands for no real one.
    QNetworkInterface interface;
    bool valid = true;
    QNetworkInterface::InterfaceFlags flags;
    QList<Address> addresses;
};

// The PC's network interfaces. Discovery and the client watchdog read them only
// through this, so tests can give them a list of their own instead of the
// machine's.
class NetworkInterfaces
{
public:
    virtual ~NetworkInterfaces() = default;

    virtual QList<NetworkInterfaceEntry> list() const = 0;

    // The list the application's objects are made with: the machine's, unless
    // replaced.
    static std::shared_ptr<const NetworkInterfaces> application();
    // Null puts the machine's back.
    static void setApplication(std::shared_ptr<const NetworkInterfaces> interfaces);
};
