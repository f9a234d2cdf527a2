#include "ServerFixture.h"

#include "console/ConsoleServerSettings.h"
#include "console/SocketConsole.h"
#include "support/FileLimit.h"
#include "support/PollUntil.h"

#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Kst;
using KstTest::LoopbackPeer;

namespace {

class ConsoleServerLimitsTest : public KstTest::ServerFixture
{
protected:
    // Answers "flood N" with N bytes of notifications in pieces of 64 KiB, anything
    // else with "ok".
    static ConsoleManager::LineCallback floodingLine()
    {
        return [](Console& console, std::string& line) {
            if (line.compare(0, 6, "flood ") == 0) {
                const std::string piece(64 * 1024, 'n');
                for (std::size_t sent = 0, total = std::stoul(line.substr(6)); sent < total; sent += piece.size())
                    console.output(piece);
            }
            line = "ok\n";
        };
    }

    // Logs the peer in as the test node's operator.
    static void login(LoopbackPeer& peer)
    {
        peer.send("connect operator op\r\n");
        ASSERT_EQ("connect logged in as operator\n", peer.readLine());
    }

    // A connection admitted and logged in; none while every slot is taken.
    std::unique_ptr<LoopbackPeer> tryLogin()
    {
        auto peer = std::make_unique<LoopbackPeer>(manager->getPort());
        peer->setTimeout(2000);
        if (peer->read(16) != SocketConsole::Greeting)
            return nullptr;
        peer->send("connect operator op\r\n");
        if (peer->readLine() != "connect logged in as operator\n")
            return nullptr;
        peer->setTimeout(LoopbackPeer::TimeoutMs);
        return peer;
    }
};
KST_IN_BOTH_ARRANGEMENTS(ConsoleServerLimitsTest);

TEST_P(ConsoleServerLimitsTest, TheConnectionCapIsASettingCheckedAgainstTheFileLimit)
{
    struct Case
    {
        std::size_t setting;
        rlim_t fileLimit;
        std::size_t expected;
    };
    const std::vector<Case> cases = {
        {4096, 8192, 4096},
        {300, 8192, 300},
        // The server keeps descriptors free for everything else of the process.
        {4096, 1024, 1024 - 64},
    };
    for (const Case& c : cases) {
        const KstTest::FileLimit limit(c.fileLimit);
        if (KstTest::FileLimit::current() < c.fileLimit)
            continue; // the hard limit is lower here
        ConsoleServerSettings settings;
        settings.maxConnections = c.setting;
        testing::internal::CaptureStdout();
        startServer(true, false, {}, settings);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.expected, manager->getMaxConnections()) << c.setting << " at " << c.fileLimit;
        EXPECT_EQ(c.expected < c.setting, said.find("file limit") != std::string::npos) << said;
        stopServer();
    }
}

TEST_P(ConsoleServerLimitsTest, SilentAndDribblingConnectionsDoNotKeepANewClientOut)
{
    constexpr std::size_t Hoarders = 256;
    const auto limit = KstTest::FileLimit::atLeast(4 * Hoarders + 256);
    ConsoleServerSettings settings;
    settings.maxConnections = Hoarders + 1;
    // Long enough for a loaded machine to open and log in every hoarder first.
    settings.loginTimeout = std::chrono::seconds(3);
    settings.partialInputTimeout = std::chrono::seconds(3);
    startServer(true, false, {}, settings);
    manager->setUserTable(&node.users);

    // Logged in and quiet, as a client sitting subscribed: it stays.
    auto sitter = connect();
    login(*sitter);
    // Half never log in; half log in, then send a line one byte at a time.
    std::vector<std::unique_ptr<LoopbackPeer>> silent;
    std::vector<std::unique_ptr<LoopbackPeer>> dribbling;
    for (std::size_t i = 0; i < Hoarders / 2; ++i) {
        silent.push_back(connect());
        dribbling.push_back(connect());
        login(*dribbling.back());
    }
    ASSERT_TRUE(waitForConnections(Hoarders + 1));

    std::unique_ptr<LoopbackPeer> newcomer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!newcomer && std::chrono::steady_clock::now() < deadline) {
        for (auto& peer : dribbling) {
            try {
                peer->send("l");
            } catch (const std::exception&) {
                // Closed already.
            }
        }
        newcomer = tryLogin();
        if (!newcomer)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(newcomer) << "no slot came free";
    newcomer->send("cd \\\\\r\n");
    EXPECT_EQ("cd \"\\\\\"\n", newcomer->readLine());
    for (auto& peer : silent)
        EXPECT_TRUE(peer->closedByServer());
    for (auto& peer : dribbling)
        EXPECT_TRUE(peer->closedByServer());
    sitter->send("cd \\\\\r\n");
    EXPECT_EQ("cd \"\\\\\"\n", sitter->readLine());
}

TEST_P(ConsoleServerLimitsTest, WithTheDefaultCapSilentConnectionsLeaveRoomForLogins)
{
    constexpr std::size_t Silent = 256;
    const auto limit = KstTest::FileLimit::atLeast(4 * Silent + 256);
    startServer();
    manager->setUserTable(&node.users);
    std::vector<std::unique_ptr<LoopbackPeer>> silent;
    for (std::size_t i = 0; i < Silent; ++i)
        silent.push_back(std::make_unique<LoopbackPeer>(manager->getPort()));
    ASSERT_TRUE(waitForConnections(Silent));
    auto newcomer = tryLogin();
    ASSERT_TRUE(newcomer);
}

TEST_P(ConsoleServerLimitsTest, ConnectionsThatNeverLogInGiveWayToNewOnes)
{
    // Scaled down: the flood holds more connections than the whole cap.
    constexpr std::size_t Cap = 64;
    constexpr std::size_t Awaiting = 16;
    constexpr std::size_t Flood = 100;
    constexpr std::size_t Sitters = 8;
    constexpr std::size_t Probes = 10;
    const auto limit = KstTest::FileLimit::atLeast(4 * Flood + 256);
    ConsoleServerSettings settings;
    settings.maxConnections = Cap;
    settings.maxAwaitingLogin = Awaiting;
    startServer(true, false, {}, settings);
    manager->setUserTable(&node.users);
    ASSERT_EQ(Awaiting, manager->getMaxAwaitingLogin());

    std::vector<std::unique_ptr<LoopbackPeer>> sitters;
    for (std::size_t i = 0; i < Sitters; ++i) {
        sitters.push_back(connect());
        login(*sitters.back());
    }
    std::vector<std::unique_ptr<LoopbackPeer>> flood;
    for (std::size_t i = 0; i < Flood; ++i) {
        flood.push_back(std::make_unique<LoopbackPeer>(manager->getPort()));
        // Accepted one by one, so the server sees them in this order.
        ASSERT_EQ(SocketConsole::Greeting, flood.back()->read(16));
    }
    ASSERT_TRUE(waitForConnections(Sitters + Awaiting));
    EXPECT_EQ(Awaiting, manager->getAwaitingLoginCount());

    // Each probe in a row gets in and logs in. The first one's arrival closes the oldest
    // connection still waiting; each later one finds a place its predecessor's login freed.
    std::vector<std::unique_ptr<LoopbackPeer>> probes;
    for (std::size_t i = 0; i < Probes; ++i) {
        probes.push_back(tryLogin());
        ASSERT_TRUE(probes.back()) << "probe " << i;
    }
    EXPECT_EQ(Awaiting - 1, manager->getAwaitingLoginCount());
    const std::size_t closed = Flood - Awaiting + 1;
    for (std::size_t i = 0; i < Flood; ++i) {
        flood[i]->setTimeout(i < closed ? LoopbackPeer::TimeoutMs : 50);
        EXPECT_EQ(i < closed, flood[i]->closedByServer()) << "flood connection " << i;
    }
    // Logged-in clients are never closed for it.
    for (auto* group : {&sitters, &probes}) {
        for (auto& peer : *group) {
            peer->send("cd \\\\\r\n");
            EXPECT_EQ("cd \"\\\\\"\n", peer->readLine());
        }
    }
}

// The largest backlog goes first, also when its connection has ended and only drains.
TEST_P(ConsoleServerLimitsTest, TheOutputBudgetClosesTheLargestBacklogFirst)
{
    // A peer that reads nothing takes up to a few megabytes into its kernel, at any time:
    // each flood fits the budget on its own, and with what the larger one still holds the
    // smaller one passes it, while the larger one still holds more.
    constexpr std::size_t Budget = 32 * 1024 * 1024;
    constexpr std::size_t LargerFlood = 28 * 1024 * 1024;
    constexpr std::size_t SmallerFlood = 20 * 1024 * 1024;
    ConsoleServerSettings settings;
    settings.outputBudget = Budget;
    // Nothing is closed for not moving meanwhile.
    settings.outputStallTime = std::chrono::seconds(60);
    for (const bool largerEnded : {false, true}) {
        // A server of its own, whose peak is that of this round.
        stopServer();
        startServer(true, false, floodingLine(), settings);
        LoopbackPeer larger(manager->getPort());
        LoopbackPeer smaller(manager->getPort());
        auto reader = connect();
        larger.read(16);
        smaller.read(16);
        larger.send("flood " + std::to_string(LargerFlood) + "\n");
        KstTest::pollUntil([this] { return manager->getOutputBytes() >= LargerFlood / 2; }, std::chrono::seconds(10));
        if (largerEnded) {
            ::shutdown(larger.fd(), SHUT_WR);
            ASSERT_TRUE(waitForConnections(2)) << manager->getConnectionCount() << " " << manager->getOutputBytes();
        }
        smaller.send("flood " + std::to_string(SmallerFlood) + "\n");
        // Nothing is read until the budget was passed: reading the larger one would let
        // it drain below the budget.
        KstTest::pollUntil([this] { return manager->getPeakOutputBytes() > Budget; }, std::chrono::seconds(30));
        // The larger backlog went; the smaller one fit the budget once it went.
        EXPECT_LT(larger.read(LargerFlood + 3).size(), LargerFlood + 3) << largerEnded;
        EXPECT_TRUE(larger.closedByServer()) << largerEnded;
        EXPECT_TRUE(waitForConnections(2)) << largerEnded;
        reader->send("still\n");
        EXPECT_EQ("ok\n", reader->readLine()) << largerEnded;
        EXPECT_EQ(SmallerFlood + 3, smaller.read(SmallerFlood + 3).size()) << largerEnded;
        EXPECT_LE(manager->getPeakOutputBytes(), Budget + 64 * 1024) << largerEnded;
        smaller.send("more\n");
        EXPECT_EQ("ok\n", smaller.readLine()) << largerEnded;
    }
}

} // namespace
