#include "ServerFixture.h"

#include "console/Console.h"
#include "console/ConsoleServerSettings.h"
#include "console/InProcessClients.h"
#include "console/PeerLoginThrottle.h"
#include "console/SocketConsole.h"
#include "support/LoginFloodPeer.h"
#include "support/OwnProcessPeer.h"
#include "support/PollUntil.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Kst;
using KstTest::LoopbackPeer;
using KstTest::ownProcessPeer;

namespace {

const std::string Refusal = "error could not connect as operator\n";
const std::string LoggedIn = "connect logged in as operator\n";

class OwnConnectionLoginTest : public KstTest::ServerFixture
{
protected:
    void startWithUsers(const ConsoleServerSettings& settings = {})
    {
        startServer(true, false, {}, settings);
        manager->setUserTable(&node.users);
    }
    static std::string login(LoopbackPeer& peer, const std::string& password)
    {
        peer.send("connect operator " + password + "\r\n");
        return peer.readLine();
    }
    unsigned failures(const std::string& peer) { return manager->getPeerLogins().failures(peer); }
};
KST_IN_BOTH_ARRANGEMENTS(OwnConnectionLoginTest);

// Another program guesses on a new connection each time until every turn within reach
// is taken. The process's own connections still have their passwords tried at once,
// counted apart: a wrong one is refused, the right one gets in.
TEST_P(OwnConnectionLoginTest, TheProcesssOwnConnectionsAreTriedAtOnceWhileAnotherProgramHoldsEveryTurn)
{
    startWithUsers();
    KstTest::LoginFloodPeer flood(manager->getPort(), "operator", 8, true);
    KstTest::pollUntil([&flood] { return flood.notTried() != 0; }, std::chrono::seconds(30),
                       std::chrono::milliseconds(10));
    ASSERT_GT(flood.notTried(), 0) << "the guesser never held every turn";

    auto own = ownProcessPeer(manager->getPort());
    ASSERT_EQ(SocketConsole::Greeting, own->read(16));
    EXPECT_EQ(0u, InProcessClients::instance().size());
    EXPECT_EQ(Refusal, login(*own, "wrong"));
    EXPECT_EQ(1u, failures(PeerLoginThrottle::OwnProcess));
    EXPECT_EQ(LoggedIn, login(*own, "op"));
    auto again = ownProcessPeer(manager->getPort());
    ASSERT_EQ(SocketConsole::Greeting, again->read(16));
    EXPECT_EQ(LoggedIn, login(*again, "op"));
    flood.stop();
    EXPECT_EQ(0, flood.loggedIn());
    EXPECT_GE(failures(PeerLoginThrottle::peerOf(boost::asio::ip::address_v4::loopback())),
              unsigned{Console::LoginAttemptsBeforeDelay});
}

// Only the connection from the registered endpoint is the process's own: another
// connection's failures count for the machine, and the registration stays for its owner.
TEST_P(OwnConnectionLoginTest, ARegistrationCountsOnlyForTheConnectionFromItsEndpoint)
{
    startWithUsers();
    const boost::asio::ip::tcp::endpoint unused(boost::asio::ip::address_v4::loopback(), 9);
    ASSERT_TRUE(InProcessClients::instance().add(unused));
    auto stranger = connect();
    EXPECT_EQ(Refusal, login(*stranger, "wrong"));
    EXPECT_EQ(1u, failures(PeerLoginThrottle::peerOf(boost::asio::ip::address_v4::loopback())));
    EXPECT_EQ(0u, failures(PeerLoginThrottle::OwnProcess));
    EXPECT_TRUE(InProcessClients::instance().take(unused));
}

// Connections that never log in give way to newer ones, but the process's own is
// never the one closed for them.
TEST_P(OwnConnectionLoginTest, TheProcesssOwnConnectionIsNotClosedForConnectionsThatNeverLogIn)
{
    ConsoleServerSettings settings;
    settings.maxAwaitingLogin = 2;
    startWithUsers(settings);
    auto own = ownProcessPeer(manager->getPort());
    ASSERT_EQ(SocketConsole::Greeting, own->read(16));
    std::vector<std::unique_ptr<LoopbackPeer>> idle;
    for (int i = 0; i < 4; ++i)
        idle.push_back(connect());
    idle.front()->setTimeout(5000);
    EXPECT_TRUE(idle.front()->closedByServer());
    EXPECT_EQ(LoggedIn, login(*own, "op"));
}

TEST(InProcessClientsTest, AnEndpointIsTakenOnceAndOnlyLoopbackEndpointsAreHeld)
{
    InProcessClients clients;
    const auto loopback = [](std::uint16_t port) {
        return boost::asio::ip::tcp::endpoint(boost::asio::ip::address_v4::loopback(), port);
    };
    EXPECT_FALSE(clients.add({boost::asio::ip::make_address("192.168.1.20"), 40000}));
    EXPECT_FALSE(clients.add(loopback(0)));
    ASSERT_TRUE(clients.add(loopback(40000)));
    // An IPv6 server sees an IPv4 client mapped.
    EXPECT_TRUE(clients.take({boost::asio::ip::make_address("::ffff:127.0.0.1"), 40000}));
    EXPECT_FALSE(clients.take(loopback(40000)));
    ASSERT_TRUE(clients.add(loopback(40001)));
    clients.remove(loopback(40001));
    EXPECT_FALSE(clients.take(loopback(40001)));
    // Bounded: a process has a few connections of its own.
    for (std::uint16_t port = 1; port <= InProcessClients::MaxEndpoints; ++port)
        ASSERT_TRUE(clients.add(loopback(port)));
    EXPECT_FALSE(clients.add(loopback(50000)));
    EXPECT_EQ(InProcessClients::MaxEndpoints, clients.size());
}

} // namespace
