// The connection watchdogs: the PC's network as made-up interfaces, and the
// console link's polls against the model host.

#include "DiscoveryTestSupport.h"

#include "appsupport/FakeNetworkInterfaces.h"
#include "appsupport/LinkTest.h"
#include "discovery/ClientConnectionWatchDog.h"
#include "discovery/RemoteConnectionWatchDog.h"
#include "link/TCPAdaptor.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <signal.h>

#include <memory>

namespace {

using KstTest::FakeNetworkInterfaces;
using KstTest::waitUntil;

// Short enough that a few polls fit in a test: a run of 6 * PollMs lasts 240 ms.
constexpr int PollMs = 40;

class ClientConnectionWatchDogTest : public KstTest::ClientTest
{
protected:
    // Shared with the watchdog under test, so a later set() changes what its next poll finds.
    std::shared_ptr<FakeNetworkInterfaces> interfaces = FakeNetworkInterfaces::quiet();
};

TEST_F(ClientConnectionWatchDogTest, TheOfflineModelNeedsNoNetwork)
{
    // With the loopback address as the current device, an empty interface list must not count as a
    // lost network. The next test uses another address and expects the loss.
    Zq8Settings().setValue(SettingsKeys::CurrentDeviceAddress, "127.0.0.1");
    interfaces->set({});
    ClientConnectionWatchDog watchdog(interfaces, PollMs);
    QSignalSpy changed(&watchdog, &ClientConnectionWatchDog::networkAvailableChanged);
    QSignalSpy lost(&watchdog, &ClientConnectionWatchDog::connectionLost);
    KstTest::runEvents(6 * PollMs);
    EXPECT_TRUE(watchdog.networkAvailable());
    EXPECT_TRUE(watchdog.property("networkAvailable").toBool());
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(lost.isEmpty());
}

TEST_F(ClientConnectionWatchDogTest, WithoutANetworkEveryPollReportsALossAndTheChangeIsToldOnce)
{
    Zq8Settings().setValue(SettingsKeys::CurrentDeviceAddress, "192.0.2.77");
    interfaces->set({});
    ClientConnectionWatchDog watchdog(interfaces, PollMs);
    QSignalSpy changed(&watchdog, &ClientConnectionWatchDog::networkAvailableChanged);
    QSignalSpy lost(&watchdog, &ClientConnectionWatchDog::connectionLost);
    // A new watchdog reports the network as available until a poll finds otherwise.
    EXPECT_TRUE(watchdog.networkAvailable());
    // Three losses against a single change show that connectionLost repeats at each poll, while
    // networkAvailableChanged is sent when the state flips.
    ASSERT_TRUE(waitUntil([&lost] { return lost.size() >= 3; }));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_FALSE(changed.first().at(0).toBool());
    EXPECT_FALSE(watchdog.networkAvailable());

    interfaces->set({FakeNetworkInterfaces::unicastOnly()});
    ASSERT_TRUE(waitUntil([&changed] { return changed.size() == 2; }));
    EXPECT_TRUE(changed.last().at(0).toBool());
    // The count is taken once the return of the network has been announced; four more intervals,
    // 160 ms, must then add neither a loss nor a change.
    const int losses = lost.size();
    KstTest::runEvents(4 * PollMs);
    EXPECT_EQ(lost.size(), losses);
    EXPECT_EQ(changed.size(), 2);
}

TEST_F(ClientConnectionWatchDogTest, TheFirstPollComesOneIntervalAfterCreation)
{
    interfaces->set({});
    // Started before the watchdog is made, so the measured time cannot be shorter than the
    // watchdog's own wait.
    QElapsedTimer clock;
    clock.start();
    ClientConnectionWatchDog watchdog(interfaces, 300);
    QSignalSpy lost(&watchdog, &ClientConnectionWatchDog::connectionLost);
    ASSERT_TRUE(waitUntil([&lost] { return !lost.isEmpty(); }));
    // A coarse timer may fire up to 5 % early.
    EXPECT_GE(clock.elapsed(), 280);
}

// The application's link logged in to the model host, a watchdog polling it.
class RemoteConnectionWatchDogTest : public ::testing::Test
{
protected:
    static constexpr int RepollMs = 200;

    static TCPAdaptor* link() { return TCPAdaptor::instance(); }
    // The link is one instance shared by the suite and may still be logged in from an earlier
    // test, so the sandbox lasts for the suite and each test brings the link to the state it
    // needs.
    static void SetUpTestSuite() { sandbox = std::make_unique<KstTest::ClientSandbox>(); }
    static void TearDownTestSuite()
    {
        // The link is disconnected while the sandbox still exists.
        KstTest::disconnectLink(*link());
        sandbox.reset();
    }
    void SetUp() override { sent.clear(); }

    static bool logIn()
    {
        // The port, address and password are stored before doConnect(), which takes no arguments.
        Zq8Settings settings;
        settings.setValue(SettingsKeys::ConsolePort, QString::number(KstTest::datagramHost().port()));
        settings.setValue(SettingsKeys::CurrentDeviceAddress, QStringLiteral("127.0.0.1"));
        settings.setValue(SettingsKeys::CurrentDevicePassword, QString::fromStdString(KstTest::SharedModelHost::user()));
        // The spy is made before connecting so that a quick login cannot be missed. Success needs
        // both the signal and a link that is still ready afterwards.
        QSignalSpy ready(link(), &TCPAdaptor::oxaNetReady);
        link()->doConnect();
        return waitUntil([&ready] { return !ready.isEmpty(); }) && link()->isReady();
    }
    static void logOut() { KstTest::disconnectLink(*link()); }
    int polls() const
    {
        // Other messages pass over the same link, so only lines equal to the poll's exact text are
        // counted.
        int count = 0;
        for (const QList<QVariant>& arguments : sent)
            count += arguments.at(0).toByteArray() == Poll ? 1 : 0;
        return count;
    }

    static inline const QByteArray Poll = "get \"\\\\Node\\SV\\DeviceName\\\"\n";
    static inline std::unique_ptr<KstTest::ClientSandbox> sandbox;
    std::shared_ptr<FakeNetworkInterfaces> interfaces = FakeNetworkInterfaces::quiet();
    // Ten minutes between polls keep this watchdog silent during a test; a test that needs its
    // loss emits the signal itself. It is declared before the watchdog that points to it, and so
    // outlives it.
    ClientConnectionWatchDog client{interfaces, 600000};
    RemoteConnectionWatchDog watchdog{RepollMs, &client};
    QSignalSpy sent{link(), &TCPAdaptor::sendMessage};
    QSignalSpy lost{&watchdog, &RemoteConnectionWatchDog::connectionLost};
};

TEST_F(RemoteConnectionWatchDogTest, ItIsNamedAfterTheNodesDeviceNameAndSendsNothingWhenMade)
{
    EXPECT_EQ(watchdog.poName(), "NPO");
    EXPECT_EQ(watchdog.svName(), "Node\\SV\\DeviceName");
    EXPECT_EQ(watchdog.entityName(), "Kerberos");
    EXPECT_EQ(watchdog.valueType(), "");
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(watchdog.isPolling());
}

TEST_F(RemoteConnectionWatchDogTest, AfterALoginTheFirstPollGoesOutOneIntervalLater)
{
    // Logging out first makes the login a new one, so that this test's watchdog sees the link
    // become ready.
    logOut();
    QElapsedTimer clock;
    ASSERT_TRUE(logIn());
    clock.start();
    EXPECT_TRUE(watchdog.isPolling());
    EXPECT_EQ(polls(), 0);
    ASSERT_TRUE(waitUntil([this] { return polls() == 1; }));
    // The watchdog's wait begins during the login, a moment before the clock starts, and its timer
    // may fire early. With an interval of 200 ms, 180 ms is accepted.
    EXPECT_GE(clock.elapsed(), RepollMs - 20);
    // The processor answers every poll: no loss however long it runs.
    ASSERT_TRUE(waitUntil([this] { return polls() >= 5; }));
    EXPECT_TRUE(lost.isEmpty());
    EXPECT_TRUE(watchdog.connectionAvailable());
}

TEST_F(RemoteConnectionWatchDogTest, ALogoutBeforeTheFirstPollSendsNone)
{
    logOut();
    ASSERT_TRUE(logIn());
    logOut();
    // The link's thread drops the connection first; the watchdog hears of it through the event loop.
    EXPECT_TRUE(waitUntil([this] { return !watchdog.isPolling(); }));
    // Three intervals, 600 ms, would show a poll timer that had outlived the logout.
    KstTest::runEvents(3 * RepollMs);
    EXPECT_EQ(polls(), 0);
    EXPECT_TRUE(lost.isEmpty());
}

TEST_F(RemoteConnectionWatchDogTest, ALossOfTheClientsNetworkStopsThePolls)
{
    if (!link()->isReady()) {
        ASSERT_TRUE(logIn());
    }
    // A link that was already logged in sends no new ready signal, so the watchdog is told
    // directly to start polling.
    watchdog.onOxaNetReady();
    emit client.connectionLost();
    EXPECT_FALSE(watchdog.isPolling());
    KstTest::runEvents(2 * RepollMs);
    EXPECT_EQ(polls(), 0);
    // The watchdog stops polling but does not pass the client's loss on as one of its own.
    EXPECT_TRUE(lost.isEmpty());
}

TEST_F(RemoteConnectionWatchDogTest, TheLinksConnectionLossIsReported)
{
    watchdog.onOxaNetReady();
    emit link()->connectionLost();
    EXPECT_EQ(lost.size(), 1);
    EXPECT_FALSE(watchdog.connectionAvailable());
    EXPECT_FALSE(watchdog.isPolling());
    // The next login takes it back.
    watchdog.onOxaNetReady();
    EXPECT_TRUE(watchdog.connectionAvailable());
    EXPECT_TRUE(watchdog.isPolling());
}

TEST_F(RemoteConnectionWatchDogTest, AHostThatHangsIsLostAfterThreeUnansweredPolls)
{
    if (!link()->isReady()) {
        ASSERT_TRUE(logIn());
    }
    watchdog.onOxaNetReady();
    // One poll must have gone out first, so that the host is stopped while polling is known to
    // run.
    ASSERT_TRUE(waitUntil([this] { return polls() >= 1; }));
    const pid_t host = KstTest::datagramHost().pid();
    // SIGSTOP freezes the process without closing its sockets: the connection stays open but
    // nothing is answered.
    ASSERT_EQ(::kill(host, SIGSTOP), 0);
    const int before = polls();
    // The result is kept and asserted only after SIGCONT. An assertion that failed here would
    // leave the test with the shared host still frozen.
    const bool reported = waitUntil([this] { return !lost.isEmpty(); });
    const int sentWhileStopped = polls() - before;
    ::kill(host, SIGCONT);
    ASSERT_TRUE(reported);
    EXPECT_EQ(lost.size(), 1);
    // The poll under way when it stopped, or the first after, went unanswered, then two more.
    EXPECT_GE(sentWhileStopped, 2);
    EXPECT_LE(sentWhileStopped, 3);
    EXPECT_FALSE(watchdog.isPolling());
    // The loss is concluded from missing answers alone; the TCP connection itself is still up.
    EXPECT_TRUE(link()->isConnected());
}

} // namespace
