/*
 * Reads the machine's interfaces through Qt and holds the application-wide source, which can be
 * replaced. Each list call asks the system again, so interfaces that come or go appear in the next
 * result.
 */
#include "discovery/NetworkInterfaces.h"

namespace {

class MachineInterfaces : public NetworkInterfaces
{
public:
    QList<NetworkInterfaceEntry> list() const override
    {
        QList<NetworkInterfaceEntry> entries;
        for (const QNetworkInterface& machine : QNetworkInterface::allInterfaces()) {
            NetworkInterfaceEntry entry;
            entry.interface = machine;
            entry.valid = machine.isValid();
            entry.flags = machine.flags();
            for (const QNetworkAddressEntry& address : machine.addressEntries())
                entry.addresses.append({address.ip(), address.broadcast()});
            entries.append(entry);
        }
        return entries;
    }
};

std::shared_ptr<const NetworkInterfaces>& applicationInterfaces()
{
    // Made on the first call, so it is ready whichever of the two static methods runs first.
    static std::shared_ptr<const NetworkInterfaces> interfaces = std::make_shared<MachineInterfaces>();
    return interfaces;
}

} // namespace

std::shared_ptr<const NetworkInterfaces> NetworkInterfaces::application()
{
    return applicationInterfaces();
}

void NetworkInterfaces::setApplication(std::shared_ptr<const NetworkInterfaces> interfaces)
{
    // Objects that already hold the previous source keep it; only later application() calls return
    // the new one.
    applicationInterfaces() = interfaces ? std::move(interfaces) : std::make_shared<MachineInterfaces>();
}
