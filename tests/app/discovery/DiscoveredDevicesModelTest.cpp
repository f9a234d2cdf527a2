// The discovery screen's list: merging published lists, scanning with the
// network, the check of one address, and the model host found over loopback.

#include "DiscoveryTestSupport.h"

#include "appsupport/FakeNetworkInterfaces.h"
#include "appsupport/SharedModelHost.h"
#include "discovery/ClientConnectionWatchDog.h"
#include "discovery/DiscoveredDevicesModel.h"
#include "discovery/DiscoveredDevicesProvider.h"
#include "discovery/DiscoveredWallControllersListModel.h"
#include "support/ModelHostProcess.h"
#include "support/TempFolder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <memory>

namespace {

using KstTest::DatagramPeer;
using KstTest::FakeNetworkInterfaces;
using KstTest::processorReply;
using KstTest::waitUntil;

// Tests wait in multiples of this window: 3 * ModelWindowMs is 450 ms, time for further scanning
// to show in the datagram count.
constexpr int ModelWindowMs = 150;
// Never polls within a test.
constexpr int QuietPollMs = 600000;

// Only the address and the instance name vary between test devices; the other fields match what
// the model host reports about itself.
DeviceInfo device(const QString& address, const QString& instance = QStringLiteral("MORAVEX"))
{
    DeviceInfo info;
    info.ipAddress = address;
    info.className = QStringLiteral("zelSonabrickMORAVEX");
    info.instanceName = instance;
    info.softwareVersion = QStringLiteral("2.0.2.0");
    info.hardwareVersion = QStringLiteral("Standard");
    return info;
}

QMap<QString, DeviceInfo> listOf(const QList<DeviceInfo>& devices)
{
    QMap<QString, DeviceInfo> list;
    for (const DeviceInfo& info : devices)
        list.insert(info.ipAddress, info);
    return list;
}

class DiscoveredDevicesModelTest : public KstTest::ClientTest
{
protected:
    QStringList rows(int role = DiscoveryListModel::IpAddressRole) const
    {
        // Reads through data() as a view would, from the top row down. A role without data gives
        // an empty string.
        QStringList values;
        for (int row = 0; row < model.rowCount(); ++row)
            values << model.data(model.index(row), role).toString();
        return values;
    }
    // Row signals as "+first-last" and "-first-last".
    QStringList rowSignals() const
    {
        // Insertions are listed before removals, whatever order the signals came in. Argument 0 of
        // both signals is the parent index, so the first and last rows are arguments 1 and 2.
        QStringList told;
        for (const QList<QVariant>& arguments : inserted)
            told << QStringLiteral("+%1-%2").arg(arguments.at(1).toInt()).arg(arguments.at(2).toInt());
        for (const QList<QVariant>& arguments : removed)
            told << QStringLiteral("-%1-%2").arg(arguments.at(1).toInt()).arg(arguments.at(2).toInt());
        return told;
    }

    std::shared_ptr<FakeNetworkInterfaces> interfaces = FakeNetworkInterfaces::quiet();
    ClientConnectionWatchDog watchdog{interfaces, QuietPollMs};
    // The model points to the watchdog and so is declared after it, which also destroys it first.
    DiscoveredDevicesModel model{&watchdog, ModelWindowMs, interfaces};
    QSignalSpy inserted{&model, &QAbstractItemModel::rowsInserted};
    QSignalSpy removed{&model, &QAbstractItemModel::rowsRemoved};
};

TEST_F(DiscoveredDevicesModelTest, PublishedListsAreMergedInAddressTextOrder)
{
    const struct
    {
        const char* name;
        QList<DeviceInfo> published;
        QStringList rows;
        QStringList rowSignals;
    } steps[] = {
        {"two new devices", {device("192.168.1.9"), device("192.168.1.10")}, {"192.168.1.10", "192.168.1.9"},
         {"+0-0", "+1-1"}},
        {"one more between them", {device("192.168.1.9"), device("192.168.1.10"), device("192.168.1.100")},
         {"192.168.1.10", "192.168.1.100", "192.168.1.9"}, {"+1-1"}},
        {"one gone, one new", {device("192.168.1.9"), device("192.168.1.100"), device("10.0.0.1")},
         {"10.0.0.1", "192.168.1.100", "192.168.1.9"}, {"+0-0", "-0-0"}},
        {"the same list", {device("192.168.1.9"), device("192.168.1.100"), device("10.0.0.1")},
         {"10.0.0.1", "192.168.1.100", "192.168.1.9"}, {}},
        {"nothing", {}, {}, {"-0-0", "-0-0", "-0-0"}},
    };
    for (const auto& step : steps) {
        // Only the spies are emptied between steps; the model keeps its rows, because the merge
        // with them is what is tested.
        inserted.clear();
        removed.clear();
        model.onDeviceList(listOf(step.published));
        EXPECT_EQ(rows(), step.rows) << step.name;
        // Rows are merged one at a time: publishing nothing over three rows gives "-0-0" three
        // times. The same list again gives no signal at all.
        EXPECT_EQ(rowSignals(), step.rowSignals) << step.name;
    }
}

TEST_F(DiscoveredDevicesModelTest, ARowStaysAsItWasWhileItsDeviceIsListed)
{
    model.onDeviceList(listOf({device("192.168.1.9", "MORAVEX")}));
    // The same address with another name: the listed row wins, so the new name is not shown until
    // the row has been cleared and made again.
    model.onDeviceList(listOf({device("192.168.1.9", "Stage Left")}));
    EXPECT_EQ(rows(DiscoveryListModel::InstanceNameRole), QStringList{"MORAVEX"});
    model.clear();
    model.onDeviceList(listOf({device("192.168.1.9", "Stage Left")}));
    EXPECT_EQ(rows(DiscoveryListModel::InstanceNameRole), QStringList{"Stage Left"});
}

TEST_F(DiscoveredDevicesModelTest, RolesNameTheFiveFields)
{
    DeviceInfo info = device("10.0.0.7", "Balcony");
    info.hardwareVersion = "Dante";
    model.onDeviceList(listOf({info}));
    const QHash<int, QByteArray> names = model.roleNames();
    const QModelIndex row = model.index(0);
    const QMap<QByteArray, QString> expected{{"className", "zelSonabrickMORAVEX"}, {"instanceName", "Balcony"},
                                             {"ipAddress", "10.0.0.7"},           {"softwareVersion", "2.0.2.0"},
                                             {"hardwareVersion", "Dante"}};
    EXPECT_EQ(names.size(), 5);
    // Going through the model's own role table checks each role's data against the name published
    // for it, so two swapped roles would fail.
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        // Custom roles start above Qt::UserRole, which is 256, so the five roles take 257 to 261.
        EXPECT_GE(it.key(), 257);
        EXPECT_LE(it.key(), 261);
        EXPECT_EQ(model.data(row, it.key()).toString(), expected.value(it.value())) << it.value().toStdString();
    }
    EXPECT_FALSE(model.data(row, Qt::DisplayRole).isValid());
    // The list has one row, so row 1 does not exist and must give no value.
    EXPECT_FALSE(model.data(model.index(1), DiscoveryListModel::IpAddressRole).isValid());
}

TEST_F(DiscoveredDevicesModelTest, ClearingAnEmptyListSendsNoRowSignals)
{
    // Both the signal before a removal and the one after it are watched, since a removal of no
    // rows would be an invalid range for a view.
    QSignalSpy aboutToRemove(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    model.clear();
    EXPECT_TRUE(aboutToRemove.isEmpty());
    EXPECT_TRUE(removed.isEmpty());
    model.onDeviceList(listOf({device("10.0.0.1"), device("10.0.0.2")}));
    model.clear();
    // clear() removes the two rows as one range, "-0-1", where a merge would remove them singly.
    EXPECT_EQ(rowSignals(), QStringList({"+0-0", "+1-1", "-0-1"}));
}

TEST_F(DiscoveredDevicesModelTest, ScanningFollowsTheNetwork)
{
    DatagramPeer processor;
    processor.answerAlways(processorReply());
    KstTest::discoverOnLoopback(processor.port());
    // The fixture's watchdog does not poll during a test, so this one, polling every 30 ms, is
    // what notices the interfaces come and go.
    ClientConnectionWatchDog polling{interfaces, 30};
    DiscoveredDevicesModel scanning{&polling, ModelWindowMs, interfaces};
    QSignalSpy scanningSignals(&scanning, &DiscoveredDevicesModel::scanningForDevices);
    QSignalSpy none(&scanning, &DiscoveredDevicesModel::noDeviceFound);

    interfaces->set({});
    ASSERT_TRUE(waitUntil([&polling] { return !polling.networkAvailable(); }));
    // The loss of the network alone announces that no device was found, before any scan was asked
    // for.
    EXPECT_EQ(none.size(), 1);
    // A row is put in by hand to show that startScanning() empties the list even when there is no
    // network to scan.
    scanning.onDeviceList(listOf({device("10.0.0.1")}));
    scanning.startScanning();
    EXPECT_EQ(scanning.rowCount(), 0);
    EXPECT_TRUE(scanningSignals.isEmpty());
    KstTest::runEvents(3 * ModelWindowMs);
    // The peer counts the datagrams it receives; none may be sent while the network is away.
    EXPECT_EQ(processor.count(), 0);

    // The network comes back: scanning starts by itself.
    interfaces->set({FakeNetworkInterfaces::unicastOnly()});
    ASSERT_TRUE(waitUntil([&scanning] { return scanning.rowCount() == 1; }));
    // The one announcement belongs to the scan that began when the network returned; the earlier
    // call to startScanning() made none.
    EXPECT_EQ(scanningSignals.size(), 1);
    EXPECT_GE(processor.count(), 1);

    // It goes again: the rows go and the cycles end.
    interfaces->set({});
    ASSERT_TRUE(waitUntil([&scanning] { return scanning.rowCount() == 0; }));
    EXPECT_EQ(none.size(), 2);
    // A cycle under way may still send, so it gets two windows to run out before the count is
    // taken that must then stay the same.
    KstTest::runEvents(2 * ModelWindowMs);
    const int sent = processor.count();
    KstTest::runEvents(3 * ModelWindowMs);
    EXPECT_EQ(processor.count(), sent);
}

TEST_F(DiscoveredDevicesModelTest, ACheckStopsScanningAndStartingAgainBeginsEmpty)
{
    DatagramPeer processor;
    processor.answerAlways(processorReply());
    KstTest::discoverOnLoopback(processor.port());
    QSignalSpy confirmed(&model, &DiscoveredDevicesModel::moravexConfirmed);
    QSignalSpy invalid(&model, &DiscoveredDevicesModel::invalidIPForMoravex);
    model.startScanning();
    ASSERT_TRUE(waitUntil([this] { return model.rowCount() == 1; }));

    // The check asks the same peer as the scan did, and its confirmation carries the hardware
    // version from the reply.
    model.getDeviceDetailsForIP("127.0.0.1");
    ASSERT_TRUE(waitUntil([&confirmed] { return !confirmed.isEmpty(); }));
    EXPECT_EQ(confirmed.first().at(0).toString(), "Standard");
    // After the answer no more datagrams may go out: the check has ended the scan and does not
    // resume it. The row found earlier stays listed.
    const int sent = processor.count();
    KstTest::runEvents(3 * ModelWindowMs);
    EXPECT_EQ(processor.count(), sent);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(invalid.isEmpty());

    removed.clear();
    model.startScanning();
    // The old row goes within the call itself, before any event runs; the wait below is for the
    // row found anew.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(removed.size(), 1);
    ASSERT_TRUE(waitUntil([this] { return model.rowCount() == 1; }));
    // The count has to grow past the one taken after the check, which shows that the row comes
    // from a new datagram.
    EXPECT_GT(processor.count(), sent);
}

TEST_F(DiscoveredDevicesModelTest, WallControllersAreListedWithoutAHardwareVersion)
{
    DiscoveredWallControllersListModel walls{&watchdog, ModelWindowMs, interfaces};
    // One role fewer than the processors' list: the hardware version is neither named nor given by
    // data(), although the published device has one.
    EXPECT_EQ(walls.roleNames().size(), 4);
    EXPECT_FALSE(walls.roleNames().contains(DiscoveryListModel::HardwareVersionRole));
    walls.onDeviceList(listOf({device("10.0.0.3")}));
    EXPECT_FALSE(walls.data(walls.index(0), DiscoveryListModel::HardwareVersionRole).isValid());
    EXPECT_EQ(walls.data(walls.index(0), DiscoveryListModel::IpAddressRole).toString(), "10.0.0.3");
}

// Against the model host, its console answering datagrams from this machine.
class DiscoveredProcessorTest : public DiscoveredDevicesModelTest
{
protected:
    DiscoveredProcessorTest()
    {
        // The model was made with the base fixture but has not begun to scan, so discovery can
        // still be pointed at the host's port here.
        KstTest::discoverOnLoopback(KstTest::datagramHost().port());
        // The provider is reached as a child object of the model and is null if there is none, so
        // a test checks the pointer before using it.
        provider = model.findChild<DiscoveredDevicesProvider*>();
    }
    // Waits for that many more lists to be published.
    bool awaitPublished(QSignalSpy& lists, int more)
    {
        // The target is relative, because the spy may already hold lists from before the call.
        const int target = lists.size() + more;
        return waitUntil([&lists, target] { return lists.size() >= target; });
    }
    static void setDeviceName(const std::string& name)
    {
        // The name is set over a separate console login, and one line is read back before
        // returning, so that the command is not merely queued.
        auto console = KstTest::SharedModelHost::login();
        console->send("set \\\\Node\\SV\\DeviceName \"" + name + "\"\r\n");
        console->readLine();
    }

    DiscoveredDevicesProvider* provider = nullptr;
};

TEST_F(DiscoveredProcessorTest, TheHostIsListedAndItsRowChangesOnlyWhenScanningStartsAgain)
{
    ASSERT_TRUE(provider);
    QSignalSpy lists(provider, &DiscoveredDevicesProvider::deviceList);
    model.startScanning();
    ASSERT_TRUE(waitUntil([this] { return model.rowCount() == 1; }));
    EXPECT_EQ(rows(DiscoveryListModel::ClassNameRole), QStringList{"zelSonabrickMORAVEX"});
    EXPECT_EQ(rows(DiscoveryListModel::InstanceNameRole), QStringList{"MORAVEX"});
    EXPECT_EQ(rows(DiscoveryListModel::IpAddressRole), QStringList{"127.0.0.1"});
    EXPECT_EQ(rows(DiscoveryListModel::SoftwareVersionRole), QStringList{"2.0.2.0"});
    EXPECT_EQ(rows(DiscoveryListModel::HardwareVersionRole), QStringList{"Standard"});

    setDeviceName("Stage Left");
    // The first list to come may have been gathered partly before the rename, so the test waits
    // for a second.
    ASSERT_TRUE(awaitPublished(lists, 2));
    // The published list already has the new name while the row keeps the old one, so it is the
    // model that holds the row back, not the provider.
    EXPECT_EQ((lists.last().at(0).value<QMap<QString, DeviceInfo>>().value("127.0.0.1").instanceName), "Stage Left");
    EXPECT_EQ(rows(DiscoveryListModel::InstanceNameRole), QStringList{"MORAVEX"});

    model.startScanning();
    EXPECT_EQ(model.rowCount(), 0);
    ASSERT_TRUE(waitUntil([this] { return model.rowCount() == 1; }));
    EXPECT_EQ(rows(DiscoveryListModel::InstanceNameRole), QStringList{"Stage Left"});
    // The host is shared with other tests that expect the name "MORAVEX", so it is put back.
    setDeviceName("MORAVEX");
}

TEST_F(DiscoveredProcessorTest, AHostThatStopsAnsweringLeavesTheListAtTheNextPublish)
{
    QSignalSpy none(&model, &DiscoveredDevicesModel::noDeviceFound);
    model.startScanning();
    ASSERT_TRUE(waitUntil([this] { return model.rowCount() == 1; }));
    const pid_t host = KstTest::datagramHost().pid();
    ASSERT_EQ(::kill(host, SIGSTOP), 0);
    // Both outcomes are stored and asserted after SIGCONT, so that a failed check cannot leave the
    // shared host stopped.
    const bool gone = waitUntil([this] { return model.rowCount() == 0; });
    const bool told = waitUntil([&none] { return !none.isEmpty(); });
    ::kill(host, SIGCONT);
    EXPECT_TRUE(gone);
    EXPECT_TRUE(told);
    // The scan was not ended by the empty list: the resumed host is found again without another
    // call to startScanning().
    ASSERT_TRUE(waitUntil([this] { return model.rowCount() == 1; }));
}

TEST_F(DiscoveredProcessorTest, AHostWithoutDatagramsIsNeverListed)
{
    const std::filesystem::path folder = KstTest::makeTempFolder("silent-host");
    {
        KstTest::ModelHostProcess silent(folder);
        ASSERT_TRUE(silent.started()) << silent.startupOutput();
        // Replaces the port set by the fixture, so that this scan asks the silent host instead of
        // the shared one.
        KstTest::discoverOnLoopback(silent.port());
        QSignalSpy lists(provider, &DiscoveredDevicesProvider::deviceList);
        QSignalSpy none(&model, &DiscoveredDevicesModel::noDeviceFound);
        model.startScanning();
        ASSERT_TRUE(awaitPublished(lists, 3));
        EXPECT_EQ(model.rowCount(), 0);
        // Three lists were published and all were empty, so the absence is announced with each,
        // not just the first time.
        EXPECT_GE(none.size(), 3);
        model.getDeviceDetailsForIP("127.0.0.1");
        QSignalSpy invalid(&model, &DiscoveredDevicesModel::invalidIPForMoravex);
        ASSERT_TRUE(waitUntil([&invalid] { return !invalid.isEmpty(); }));
    }
    std::filesystem::remove_all(folder);
}

} // namespace
