// Arbitrary discovery replies: a datagram that the client reads (no longer
// than it takes) filled into a device record by both discoveries, the
// processors' and the wall controllers'. No reply may crash them, a field
// longer than a name is never taken, and only the listed classes are accepted.
#include "FuzzClient.h"

#include "discovery/BroadcastDiscovery.h"
#include "discovery/DeviceInfo.h"
#include "discovery/DiscoveredDevicesProvider.h"
#include "discovery/DiscoveredWallControllersListProvider.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct Discoveries
{
    DiscoveredDevicesProvider processors;
    DiscoveredWallControllersListProvider controllers;
};

Discoveries& discoveries()
{
    return FuzzClient::madeOnce<Discoveries>();
}

void checkRecord(DeviceInfo& info)
{
    for (int i = 0; i < DeviceInfo::FieldCount; ++i)
        FuzzClient::check(info.field(i)->size() <= BroadcastDiscovery::MaxFieldLength);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    discoveries();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(BroadcastDiscovery::MaxDatagramBytes))
        return 0;
    Discoveries& all = discoveries();
    const QString reply = QString::fromUtf8(FuzzClient::bytes(data, size));

    DeviceInfo processor;
    if (all.processors.parseDatagram(reply, processor))
        FuzzClient::check(processor.className == DiscoveredDevicesProvider::ProductClassName);
    checkRecord(processor);

    DeviceInfo controller;
    if (all.controllers.parseDatagram(reply, controller))
        FuzzClient::check(DiscoveredWallControllersListProvider::ControllerClassNames.contains(controller.className));
    checkRecord(controller);
    return 0;
}
