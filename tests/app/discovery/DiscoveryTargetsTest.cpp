// Where discovery sends its query: the interfaces that qualify, and the pairs
// of the setting. Nothing is sent.

#include "appsupport/ClientTest.h"
#include "appsupport/FakeNetworkInterfaces.h"
#include "appsupport/QtPrinters.h"
#include "discovery/ClientConnectionWatchDog.h"
#include "discovery/DiscoveryTargets.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <gtest/gtest.h>

namespace {

using KstTest::FakeNetworkInterfaces;

// The entry is a copy, so the caller's stays as it was. The flags are replaced, not added to: a
// case must name every flag it wants to keep.
NetworkInterfaceEntry withFlags(NetworkInterfaceEntry entry, QNetworkInterface::InterfaceFlags flags)
{
    entry.flags = flags;
    return entry;
}

// Writes each target in the "bind>destination" form of the setting, so both sources of targets are
// compared in the same notation and a failure prints readable pairs.
QStringList describe(const QList<DiscoveryTargets::Target>& targets)
{
    QStringList pairs;
    for (const DiscoveryTargets::Target& target : targets)
        pairs << target.bind.toString() + ">" + target.destination.toString();
    return pairs;
}

// An interface needs all three to become a target. The "down" and "not running" cases each leave
// out one of them, while the loopback and point-to-point cases keep all three and add the flag
// that rules the interface out.
const QNetworkInterface::InterfaceFlags Broadcasting =
    QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanBroadcast;

TEST(DiscoveryTargetsTest, EachBroadcastingIpv4InterfaceAddressSendsToItsBroadcastAddressOnce)
{
    NetworkInterfaceEntry twoAddresses = FakeNetworkInterfaces::broadcasting("10.0.0.5", "10.0.0.255");
    twoAddresses.addresses.append({QHostAddress("10.0.0.6"), QHostAddress("10.0.0.255")});
    twoAddresses.addresses.append({QHostAddress("fe80::1"), QHostAddress()});
    twoAddresses.addresses.append({QHostAddress("172.16.0.2"), QHostAddress("172.16.255.255")});
    NetworkInterfaceEntry invalid = FakeNetworkInterfaces::broadcasting("10.1.0.5", "10.1.0.255");
    // Flags and addresses remain good, so this case turns on the valid field alone.
    invalid.valid = false;
    const struct
    {
        const char* name;
        QList<NetworkInterfaceEntry> interfaces;
        QStringList targets;
    } cases[] = {
        {"one interface", {FakeNetworkInterfaces::broadcasting("192.168.1.20", "192.168.1.255")},
         {"192.168.1.20>192.168.1.255"}},
        {"one broadcast address served once, IPv6 left out",
         {twoAddresses},
         {"10.0.0.5>10.0.0.255", "172.16.0.2>172.16.255.255"}},
        {"no broadcast", {FakeNetworkInterfaces::unicastOnly()}, {}},
        {"down", {withFlags(FakeNetworkInterfaces::broadcasting("10.2.0.5", "10.2.0.255"),
                            QNetworkInterface::IsRunning | QNetworkInterface::CanBroadcast)}, {}},
        {"not running", {withFlags(FakeNetworkInterfaces::broadcasting("10.2.0.5", "10.2.0.255"),
                                   QNetworkInterface::IsUp | QNetworkInterface::CanBroadcast)}, {}},
        {"loopback", {withFlags(FakeNetworkInterfaces::broadcasting("10.2.0.5", "10.2.0.255"),
                                Broadcasting | QNetworkInterface::IsLoopBack)}, {}},
        {"point to point", {withFlags(FakeNetworkInterfaces::broadcasting("10.2.0.5", "10.2.0.255"),
                                      Broadcasting | QNetworkInterface::IsPointToPoint)}, {}},
        {"invalid", {invalid}, {}},
        {"a loopback address", {FakeNetworkInterfaces::broadcasting("127.0.0.2", "127.255.255.255")}, {}},
    };
    // The targets are compared in order, so the result must follow the order of the interfaces and
    // of their addresses.
    for (const auto& c : cases)
        EXPECT_EQ(describe(DiscoveryTargets::fromInterfaces(c.interfaces)), c.targets) << c.name;
}

TEST(DiscoveryTargetsTest, TheSettingNamesPairsOfBindAndTargetAddresses)
{
    const struct
    {
        const char* setting;
        QStringList targets;
    } cases[] = {
        {"127.0.0.1>127.0.0.1", {"127.0.0.1>127.0.0.1"}},
        {"127.0.0.1>127.0.0.1; 127.0.0.2 > 127.0.0.3;", {"127.0.0.1>127.0.0.1", "127.0.0.2>127.0.0.3"}},
        {"127.0.0.1>127.0.0.1;127.0.0.2>127.0.0.1", {"127.0.0.1>127.0.0.1"}},
        {"", {}},
        {"127.0.0.1", {}},
        {"127.0.0.1>localhost;127.0.0.1>::1;127.0.0.1>127.0.0.9>1", {}},
        {"::1>::1", {"::1>::1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(DiscoveryTargets::fromSetting(c.setting)), c.targets) << c.setting;
}

// Only the choice between setting and interfaces touches the stored settings, so only that test
// needs the client fixture; the others pass their input straight to static functions.
class DiscoveryTargetsSettingTest : public KstTest::ClientTest
{};

TEST_F(DiscoveryTargetsSettingTest, TheSettingWhenPresentElseTheInterfaces)
{
    FakeNetworkInterfaces interfaces({FakeNetworkInterfaces::broadcasting("192.168.1.20", "192.168.1.255")});
    // The setting has not been written yet at this point, so the target comes from the fake
    // interface.
    EXPECT_EQ(describe(DiscoveryTargets::current(interfaces)), QStringList{"192.168.1.20>192.168.1.255"});
    Zq8Settings().setValue(SettingsKeys::DiscoveryTargets, "127.0.0.1>127.0.0.1");
    EXPECT_EQ(describe(DiscoveryTargets::current(interfaces)), QStringList{"127.0.0.1>127.0.0.1"});
    Zq8Settings().setValue(SettingsKeys::DiscoveryTargets, "");
    EXPECT_EQ(describe(DiscoveryTargets::current(interfaces)), QStringList());
}

TEST(ClientConnectionWatchDogInterfacesTest, AnyUpRunningIpv4InterfaceCountsBroadcastOrNot)
{
    // The connection check asks less than discovery does: a unicast-only interface yields no
    // discovery target above but counts as usable here. Loopback, by flag or by address, and IPv6
    // alone do not count.
    const struct
    {
        const char* name;
        QList<NetworkInterfaceEntry> interfaces;
        bool usable;
    } cases[] = {
        {"none", {}, false},
        {"unicast only", {FakeNetworkInterfaces::unicastOnly()}, true},
        {"broadcasting", {FakeNetworkInterfaces::broadcasting("10.0.0.5", "10.0.0.255")}, true},
        {"loopback", {withFlags(FakeNetworkInterfaces::unicastOnly(), QNetworkInterface::IsUp |
                                QNetworkInterface::IsRunning | QNetworkInterface::IsLoopBack)}, false},
        {"down", {withFlags(FakeNetworkInterfaces::unicastOnly(), QNetworkInterface::IsRunning)}, false},
        {"a loopback address", {FakeNetworkInterfaces::unicastOnly("127.0.0.5")}, false},
        {"IPv6 only", {FakeNetworkInterfaces::unicastOnly("2001:db8::5")}, false},
        {"the second one", {FakeNetworkInterfaces::unicastOnly("2001:db8::5"), FakeNetworkInterfaces::unicastOnly()},
         true},
    };
    // The last case puts an IPv6-only interface first, so the search must go on past an unusable
    // entry.
    for (const auto& c : cases)
        EXPECT_EQ(ClientConnectionWatchDog::hasUsableInterface(c.interfaces), c.usable) << c.name;
}

} // namespace
