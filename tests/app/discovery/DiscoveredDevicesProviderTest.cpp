// The processors' discovery over loopback against a stand-in processor: the
// query datagram, reply parsing, the reply window and the check of one address.

#include "DiscoveryTestSupport.h"

#include "appsupport/MessageRecorder.h"
#include "discovery/DiscoveredDevicesProvider.h"
#include "discovery/DiscoveredWallControllersListProvider.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using KstTest::DatagramPeer;
using KstTest::processorReply;
using KstTest::waitUntil;

// Short windows: the tests wait on conditions, never on the Part's figures.
constexpr int WindowMs = 150;

// The doubled pairs in the literal put two backslashes before Node on the wire and one between the
// later parts. The delay line travels in the same datagram but is no query of its own, so
// queries() counts 4 for these five lines.
const QByteArray Query = "delay 100\n"
                         "get \\\\Node\\AT\\Class_Name\n"
                         "get \\\\Node\\AT\\Instance_Name\n"
                         "get \\\\Node\\AT\\Software_Version\n"
                         "get \\\\Node\\SV\\HardwareVersion\n";

class DiscoveredDevicesProviderTest : public KstTest::ClientTest
{
protected:
    // The members are built before this body runs, so the provider already exists when the
    // loopback target and the port are written to the settings. The tests therefore rely on the
    // provider taking both from the settings when it sends, not when it is constructed.
    DiscoveredDevicesProviderTest() { KstTest::discoverOnLoopback(processor.port()); }

    // The lists published so far.
    QList<QMap<QString, DeviceInfo>> published() const
    {
        QList<QMap<QString, DeviceInfo>> lists;
        // The spy holds one argument list per emission, in the order of emission, so first() below
        // is the earliest window and last() the latest.
        for (const QList<QVariant>& arguments : lists_)
            lists << arguments.at(0).value<QMap<QString, DeviceInfo>>();
        return lists;
    }

    // The declaration order matters: the constructor body needs the bound port, and the spies
    // connect to the provider, so they must come after it. Destruction runs the other way, spies
    // first and this socket last.
    DatagramPeer processor;
    DiscoveredDevicesProvider provider{nullptr, WindowMs};
    QSignalSpy lists_{&provider, &DiscoveredDevicesProvider::deviceList};
    QSignalSpy none{&provider, &DiscoveredDevicesProvider::noDeviceFound};
    QSignalSpy confirmed{&provider, &DiscoveredDevicesProvider::moravexConfirmed};
    QSignalSpy invalid{&provider, &DiscoveredDevicesProvider::invalidIPForMoravex};
};

TEST_F(DiscoveredDevicesProviderTest, EveryCycleSendsTheQueryDatagramAsItIs)
{
    EXPECT_EQ(provider.queryDatagram(), Query);
    EXPECT_EQ(provider.queries().size(), 4);
    provider.startDiscovery();
    // Nothing answers: each window publishes an empty list and starts the next cycle.
    ASSERT_TRUE(processor.waitForCount(3));
    for (const QNetworkDatagram& datagram : processor.received()) {
        EXPECT_EQ(datagram.data(), Query);
        EXPECT_EQ(datagram.senderAddress(), QHostAddress(QHostAddress::LocalHost));
    }
    // A third query is sent only after two windows have closed, and each of those closed empty, so
    // at least two signals are due by now. More may have come, hence GE rather than EQ.
    EXPECT_GE(none.size(), 2);
    for (const auto& list : published())
        EXPECT_TRUE(list.isEmpty());
}

TEST_F(DiscoveredDevicesProviderTest, AProcessorsRepliesAreListedUnderItsAddressOncePerWindow)
{
    int answered = 0;
    processor.answerWith([&answered](const QNetworkDatagram&) {
        // The count goes 1, 2, 3 with the queries, so odd queries are answered "First" and even
        // ones "Second". A list naming "Second" would therefore come from a later window.
        ++answered;
        // Its second reply of a window names another instance.
        return processorReply("zelSonabrickMORAVEX", answered % 2 ? "First" : "Second");
    });
    provider.startDiscovery();
    ASSERT_TRUE(processor.waitForCount(1));
    // A second reply from the same address in the same window.
    const QNetworkDatagram query = processor.received().first();
    // The script's answer to the first query went out in the same slot that recorded it, so
    // "First" is already on its way when this "Late" reply follows. The expectations below hold
    // only if the first reply of an address wins within a window.
    processor.socket().writeDatagram(processorReply("zelSonabrickMORAVEX", "Late"), query.senderAddress(),
                                     static_cast<quint16>(query.senderPort()));
    ASSERT_TRUE(waitUntil([this] { return !lists_.isEmpty(); }));
    const QMap<QString, DeviceInfo> list = published().first();
    // The key is the bare address without a port, so two replies from one machine fall into a
    // single entry.
    ASSERT_EQ(list.keys(), QStringList{"127.0.0.1"});
    const DeviceInfo device = list.value("127.0.0.1");
    EXPECT_EQ(device.ipAddress, "127.0.0.1");
    EXPECT_EQ(device.className, "zelSonabrickMORAVEX");
    EXPECT_EQ(device.instanceName, "First");
    EXPECT_EQ(device.softwareVersion, "2.0.2.0");
    EXPECT_EQ(device.hardwareVersion, "Standard");
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(DiscoveredDevicesProviderTest, StoppedDiscoveryPublishesNothing)
{
    provider.startDiscovery();
    ASSERT_TRUE(processor.waitForCount(1));
    provider.stopDiscovery();
    // Three window lengths leave time for the open window to close and for further cycles to send.
    // An empty spy and a count still at 1 show that stopping ended both the pending publication
    // and the repetition.
    KstTest::runEvents(3 * WindowMs);
    EXPECT_TRUE(lists_.isEmpty());
    EXPECT_EQ(processor.count(), 1);
}

TEST_F(DiscoveredDevicesProviderTest, RepliesAreParsedLineByLineAgainstTheQueries)
{
    const QByteArray standard = processorReply();
    // One character over the limit and exactly at the limit: the table shows that the first is
    // left out whole, not shortened, while the second is stored.
    const QString longName(DiscoveredDevicesProvider::MaxFieldLength + 1, QLatin1Char('x'));
    const QString longestName(DiscoveredDevicesProvider::MaxFieldLength, QLatin1Char('y'));
    // The last three columns are the expected return value and the two fields after parsing. "old"
    // there means that parsing left the field as it was. The return value depends on the class
    // name alone: another product still has its instance and hardware read, and an overlong
    // instance name does not undo the confirmation.
    const struct
    {
        const char* name;
        QByteArray reply;
        bool confirmed;
        QString instance;
        QString hardware;
    } cases[] = {
        {"the host's reply", standard, true, "MORAVEX", "Standard"},
        {"carriage returns", processorReply("zelSonabrickMORAVEX", "Stage Left", "2.0.2.0", "Dante", "\r\n"), true,
         "Stage Left", "Dante"},
        {"no line end after the last", standard.chopped(1), true, "MORAVEX", "Standard"},
        {"another product", processorReply("zelSonabrickZQ8"), false, "MORAVEX", "Standard"},
        {"the class differs in case", processorReply("zelsonabrickmoravex"), false, "MORAVEX", "Standard"},
        {"three lines", standard.left(standard.lastIndexOf("get \"\\\\Node\\SV")).chopped(1), false, "old", "old"},
        {"lines in another order",
         processorReply().split('\n').mid(1, 1).join() + "\n" + processorReply().split('\n').mid(0, 1).join() +
             "\n" + processorReply().split('\n').mid(2).join('\n'),
         false, "old", "Standard"},
        {"an instance name too long to show", processorReply("zelSonabrickMORAVEX", longName), true, "old", "Standard"},
        {"the longest instance name", processorReply("zelSonabrickMORAVEX", longestName), true, longestName,
         "Standard"},
    };
    for (const auto& c : cases) {
        // A recorder for each case keeps the message of the "three lines" case from counting for
        // the cases after it.
        KstTest::MessageRecorder log;
        DeviceInfo info;
        // The fields are filled beforehand so that a field left alone can be told from one that
        // was written. With the first two lines swapped, neither matches the query at its
        // position, so the instance stays "old" and the class is not recognised, while the
        // hardware line is still in its place and is read.
        info.instanceName = "old";
        info.hardwareVersion = "old";
        EXPECT_EQ(provider.parseDatagram(QString::fromUtf8(c.reply), info), c.confirmed) << c.name;
        EXPECT_EQ(info.instanceName, c.instance) << c.name;
        EXPECT_EQ(info.hardwareVersion, c.hardware) << c.name;
        // The message is expected when there are fewer lines than queries, three against four, and
        // then no field is touched. Wrong order or wrong content does not log it.
        EXPECT_EQ(log.contains("Incomplete response received."), std::string(c.name) == "three lines") << c.name;
    }
}

TEST_F(DiscoveredDevicesProviderTest, ADatagramOverTheSizeLimitIsDropped)
{
    QByteArray padded = processorReply();
    // Spaces fill the reply up to exactly one byte over the limit. With a reply of 200 bytes, for
    // instance, MaxDatagramBytes + 1 - 200 spaces are added.
    padded += QByteArray(DiscoveredDevicesProvider::MaxDatagramBytes + 1 - padded.size(), ' ');
    processor.answerAlways(padded);
    provider.startDiscovery();
    ASSERT_TRUE(waitUntil([this] { return !lists_.isEmpty(); }));
    EXPECT_TRUE(published().first().isEmpty());

    // One byte less is read.
    processor.answerAlways(padded.chopped(1));
    // The window open at this moment may already have had the oversized answer and can still
    // publish an empty list after the clear. That is why the wait below looks for a last list with
    // an entry rather than for the next list. It also shows that trailing spaces do not spoil the
    // parsing.
    lists_.clear();
    ASSERT_TRUE(waitUntil([this] { return !lists_.isEmpty() && !published().last().isEmpty(); }));
}

TEST_F(DiscoveredDevicesProviderTest, ACheckedAddressThatStaysSilentIsNoProcessor)
{
    provider.getDeviceDetailsForIP("127.0.0.1");
    ASSERT_TRUE(processor.waitForCount(1));
    EXPECT_EQ(processor.received().first().data(), Query);
    ASSERT_TRUE(waitUntil([this] { return !invalid.isEmpty(); }));
    // Two more windows pass to show that a check, unlike the broadcast cycles, is not repeated:
    // one query, one verdict.
    KstTest::runEvents(2 * WindowMs);
    EXPECT_EQ(invalid.size(), 1);
    EXPECT_TRUE(confirmed.isEmpty());

    // Not an address: nothing can answer.
    provider.getDeviceDetailsForIP("processor.local");
    ASSERT_TRUE(waitUntil([this] { return invalid.size() == 2; }));
    // The count is still 1 from the first check, so the host name was neither resolved nor
    // queried, yet the caller still gets its verdict.
    EXPECT_EQ(processor.count(), 1);
}

TEST_F(DiscoveredDevicesProviderTest, WhileThePasswordDialogWaitsASilentCheckSaysNothing)
{
    provider.getDeviceDetailsForIP("127.0.0.1");
    // Called while the check's window is still open, so it is this window's close that has to stay
    // silent.
    provider.waitForPassword();
    KstTest::runEvents(3 * WindowMs);
    EXPECT_TRUE(invalid.isEmpty());
    // The next check clears the flag.
    provider.getDeviceDetailsForIP("127.0.0.1");
    ASSERT_TRUE(waitUntil([this] { return !invalid.isEmpty(); }));
}

TEST_F(DiscoveredDevicesProviderTest, ACheckedProcessorIsConfirmedWithItsHardwareVersion)
{
    processor.answerAlways(processorReply("zelSonabrickMORAVEX", "MORAVEX", "2.0.2.0", "WexLink"));
    provider.getDeviceDetailsForIP("127.0.0.1");
    ASSERT_TRUE(waitUntil([this] { return !confirmed.isEmpty(); }));
    EXPECT_EQ(confirmed.first().at(0).toString(), "WexLink");
    // The confirmation must also end the window; otherwise its close would report the same address
    // as invalid a little later.
    KstTest::runEvents(2 * WindowMs);
    EXPECT_TRUE(invalid.isEmpty());

    processor.answerAlways(processorReply("zelSonabrickZQ8"));
    provider.getDeviceDetailsForIP("127.0.0.1");
    ASSERT_TRUE(waitUntil([this] { return !invalid.isEmpty(); }));
    // The reply is well formed but names another class, so it ends as invalid and the confirmation
    // counted here is still the one from the first check.
    EXPECT_EQ(confirmed.size(), 1);
}

TEST_F(DiscoveredDevicesProviderTest, ACheckTakesOnlyRepliesFromTheCheckedAddress)
{
    DatagramPeer elsewhere("127.0.0.2");
    processor.answerWith([&elsewhere](const QNetworkDatagram& query) {
        elsewhere.socket().writeDatagram(processorReply(), query.senderAddress(),
                                         static_cast<quint16>(query.senderPort()));
        return QByteArray();
    });
    provider.getDeviceDetailsForIP("127.0.0.1");
    ASSERT_TRUE(processor.waitForCount(1));
    // The window closes unanswered.
    ASSERT_TRUE(waitUntil([this] { return !invalid.isEmpty(); }));
    EXPECT_TRUE(confirmed.isEmpty());
    EXPECT_EQ(invalid.size(), 1);
}

TEST_F(DiscoveredDevicesProviderTest, IgnoringACheckEndsItWithoutAWord)
{
    provider.getDeviceDetailsForIP("127.0.0.1");
    ASSERT_TRUE(processor.waitForCount(1));
    provider.ignoreDeviceDetailsResponse();
    // This reply would confirm the processor if the check were still open: it has the right class,
    // the right sender and the port the query came from.
    processor.socket().writeDatagram(processorReply(), processor.received().first().senderAddress(),
                                     static_cast<quint16>(processor.received().first().senderPort()));
    KstTest::runEvents(3 * WindowMs);
    EXPECT_TRUE(invalid.isEmpty());
    EXPECT_TRUE(confirmed.isEmpty());

    // The reply that came meanwhile does not answer the next check.
    provider.getDeviceDetailsForIP("127.0.0.1");
    ASSERT_TRUE(waitUntil([this] { return !invalid.isEmpty(); }));
    EXPECT_TRUE(confirmed.isEmpty());
}

TEST_F(DiscoveredDevicesProviderTest, ACheckEndsTheBroadcastCycles)
{
    provider.startDiscovery();
    ASSERT_TRUE(processor.waitForCount(1));
    // The checked address is one where the processor does not listen, so any datagram it still
    // received would have to come from a broadcast cycle.
    provider.getDeviceDetailsForIP("127.0.0.2");
    const int sent = processor.count();
    KstTest::runEvents(3 * WindowMs);
    EXPECT_EQ(processor.count(), sent);
    // The first window was dropped rather than closed early, since closing it would have published
    // an empty list.
    EXPECT_TRUE(lists_.isEmpty());

    provider.startDiscovery();
    // Two more queries are needed as proof: one could be the restart alone, the second shows that
    // the cycles run again.
    ASSERT_TRUE(processor.waitForCount(sent + 2));
}

TEST(DiscoveredWallControllersListProviderTest, ListsOnlyWallControllersFromThreeLines)
{
    // This test has no fixture, so it makes its own sandbox, and does so before the discovery
    // settings are written.
    KstTest::ClientSandbox sandbox;
    DatagramPeer controller;
    KstTest::discoverOnLoopback(controller.port());
    DiscoveredWallControllersListProvider provider(nullptr, WindowMs);
    EXPECT_EQ(provider.queryDatagram(), "delay 100\n"
                                        "get \\\\Node\\AT\\Class_Name\n"
                                        "get \\\\Node\\AT\\Instance_Name\n"
                                        "get \\\\Node\\AT\\Software_Version\n");
    // Three lines without a line end after the last are complete here, because this provider asks
    // three queries. The processors' provider calls the same number of lines incomplete.
    const QByteArray wall = "get \"\\\\Node\\AT\\Class_Name\" \"Virelo Wall Controller RW-8TN\"\n"
                            "get \"\\\\Node\\AT\\Instance_Name\" \"Lobby\"\n"
                            "get \"\\\\Node\\AT\\Software_Version\" \"1.4.0\"";
    DeviceInfo info;
    EXPECT_TRUE(provider.parseDatagram(QString::fromUtf8(wall), info));
    EXPECT_EQ(info.instanceName, "Lobby");
    EXPECT_EQ(info.softwareVersion, "1.4.0");
    // The processor's reply answers all three queries and has one line more, so it is the class
    // name that gets it refused.
    EXPECT_FALSE(provider.parseDatagram(QString::fromUtf8(processorReply()), info));

    // Starting publishes the empty list at once, then the cycles run.
    QSignalSpy lists(&provider, &DiscoveredWallControllersListProvider::deviceList);
    QSignalSpy none(&provider, &DiscoveredWallControllersListProvider::noDeviceFound);
    controller.answerAlways(wall);
    provider.startDiscovery();
    EXPECT_EQ(lists.size(), 1);
    EXPECT_EQ(none.size(), 1);
    // Entry 0 is the empty list published on starting, so the controller can first appear in entry
    // 1.
    ASSERT_TRUE(waitUntil([&lists] { return lists.size() >= 2; }));
    EXPECT_EQ((lists.at(1).at(0).value<QMap<QString, DeviceInfo>>().value("127.0.0.1").instanceName), "Lobby");
}

} // namespace
