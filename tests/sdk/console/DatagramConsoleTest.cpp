/*
 * Checks how a console server answers UDP datagrams, by sending real ones over loopback and
 * comparing the reply text. Each test starts the server first, since the peers read their port
 * from the manager, and then sets a user table where logins matter. Most go through one helper
 * that sends a datagram from a new peer and waits for its single reply. The expected texts depend
 * on the Count and Mode values that the fixture's node starts with.
 */
#include "ServerFixture.h"

#include <boost/asio/ip/udp.hpp>

#include <chrono>
#include <cstdlib>
#include <string>

using namespace Kst;
using KstTest::LoopbackPeer;

namespace {

class DatagramConsoleTest : public KstTest::ServerFixture
{
protected:
    // A datagram and the one datagram that answers it.
    std::string ask(const std::string& datagram)
    {
        LoopbackPeer peer(manager->getPort(), false);
        peer.sendDatagram(datagram);
        std::string reply;
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value: a
        // missing reply is recorded with its datagram and the test goes on.
        EXPECT_TRUE(peer.receiveDatagram(reply)) << datagram;
        return reply;
    }
};
KST_IN_BOTH_ARRANGEMENTS(DatagramConsoleTest);

const std::string GetCount = "get \\\\Preset\\Gain1\\SV\\Count";
const std::string CountReply = "get \"\\\\Preset\\Gain1\\SV\\Count\" \"10\"\n";
const std::string GetMode = "get \\\\Preset\\Gain1\\SV\\Mode";
const std::string ModeReply = "get \"\\\\Preset\\Gain1\\SV\\Mode\" \"Manual\"\n";

bool udpPortFree(std::uint16_t port)
{
    boost::asio::io_context io;
    boost::asio::ip::udp::socket socket(io);
    boost::system::error_code error;
    socket.open(boost::asio::ip::udp::v4(), error);
    // This overwrites the error from open, but nothing is lost: binding a socket that never opened
    // fails too, so the port then counts as not free.
    socket.bind(boost::asio::ip::udp::endpoint(boost::asio::ip::address_v4::loopback(), port), error);
    return !error;
}

TEST_P(DatagramConsoleTest, WithoutTheFlagNoUdpSocketIsOpened)
{
    startServer(true, false);
    EXPECT_TRUE(udpPortFree(manager->getPort()));
}

TEST_P(DatagramConsoleTest, WithTheFlagTheSamePortTakesDatagrams)
{
    startServer(true, true);
    EXPECT_FALSE(udpPortFree(manager->getPort()));
}

TEST_P(DatagramConsoleTest, AnswersEveryLineOfADatagramInOneDatagram)
{
    startServer(true, true);
    EXPECT_EQ(CountReply + ModeReply, ask(GetCount + "\n" + GetMode + "\r\n"));
    // The last line needs no line end to be run.
    EXPECT_EQ(CountReply, ask(GetCount));
}

TEST_P(DatagramConsoleTest, AnswersOnlyLineEndsWithAnEmptyDatagram)
{
    startServer(true, true);
    // An empty reply still has to arrive, as ask fails when none does.
    EXPECT_EQ("", ask("\n\n\n"));
}

TEST_P(DatagramConsoleTest, DelaysTheRestByARandomTimeBelowTheNumber)
{
    startServer(true, true);
    // The I/O thread draws from the same generator: the wait is known in advance.
    std::srand(26);
    const auto expected = std::chrono::milliseconds(std::rand() % 500);
    // The draw above used up the first number, so seeding again makes it the next one drawn.
    // Another call to rand before the delay would shift the wait.
    std::srand(26);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CountReply + ModeReply, ask(GetCount + "\ndelay 500\n" + GetMode + "\n"));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, expected);
    EXPECT_LT(waited, expected + std::chrono::seconds(5));
}

TEST_P(DatagramConsoleTest, DelaysOfZeroOrWithoutNumberDoNotWait)
{
    startServer(true, true);
    EXPECT_EQ(CountReply, ask("delay\n" + GetCount));
    EXPECT_EQ(CountReply, ask("delay 0\n" + GetCount));
    EXPECT_EQ(CountReply + ModeReply, ask("delay 0\n" + GetCount + "\ndelay 0\n" + GetMode));
}

TEST_P(DatagramConsoleTest, CapsTheReplyAt2000Bytes)
{
    // Each replaced line has 1501 bytes, so one fits and the second crosses the limit of 2000. The
    // exact size shows that it is cut there, not dropped whole.
    startServer(true, true, [](Console&, std::string& line) { line = std::string(1500, 'r') + "\n"; });
    const std::string reply = ask("one\ntwo\nthree\n");
    EXPECT_EQ(ConsoleManager::MaxDatagramBytes, reply.size());
}

TEST_P(DatagramConsoleTest, ALoginHoldsForTheRestOfItsDatagramOnly)
{
    startServer(true, true);
    manager->setUserTable(&node.users);
    const std::string set = "set \\\\Preset\\Gain1\\SV\\Count 20";
    EXPECT_EQ(0u, ask(set).find("error "));
    EXPECT_EQ("connect logged in as operator\nsetr \"\\\\Preset\\Gain1\\SV\\Count\" \"20\"\n",
              ask("connect operator op\n" + set));
    EXPECT_EQ(0u, ask(GetCount).find("error "));
}

TEST_P(DatagramConsoleTest, OnlyThePublicReadsNeedNoLogin)
{
    startServer(true, true);
    manager->setUserTable(&node.users);
    manager->setDatagramPublicReads({"\\\\Preset\\Gain1\\SV\\Count"});
    const std::string reply = ask(GetCount + "\n" + GetMode + "\nset \\\\Preset\\Gain1\\SV\\Count 20\n" + GetCount);
    // The mode and the write need a login; the count is read, and stays.
    const std::size_t second = CountReply.size();
    // If a line end is missing, npos + 1 wraps to 0, and the comparisons below fail on the start
    // of the reply instead of throwing.
    const std::size_t third = reply.find('\n', second) + 1;
    const std::size_t fourth = reply.find('\n', third) + 1;
    EXPECT_EQ(CountReply, reply.substr(0, second)) << reply;
    EXPECT_EQ("error ", reply.substr(second, 6)) << reply;
    EXPECT_EQ("error ", reply.substr(third, 6)) << reply;
    EXPECT_EQ(CountReply, reply.substr(fourth)) << reply;
}

TEST_P(DatagramConsoleTest, ALoginDelayWaitsOnTheTimerAndTheRestStillRuns)
{
    startServer(true, true);
    manager->setUserTable(&node.users);
    std::string guesses;
    for (int i = 0; i < 4; ++i)
        guesses += "connect operator wrong\n";
    const std::string failed = "error could not connect as operator\n";
    // One reply holds all five answers in order, so it comes only after the last login has run.
    EXPECT_EQ(failed + failed + failed + failed + "connect logged in as operator\n",
              ask(guesses + "connect operator op\n"));
}

TEST_P(DatagramConsoleTest, ShutsDownWithADatagramInItsDelay)
{
    startServer(true, true);
    LoopbackPeer peer(manager->getPort(), false);
    peer.sendDatagram("lc\ndelay 30000\nlc\n");
    // Gives the server time to reach the delay, which is far longer than this pause, so that the
    // stop falls within it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stopServer();
    peer.setTimeout(200);
    std::string reply;
    // The answer to the first lc is not sent on its own when the rest never runs.
    EXPECT_FALSE(peer.receiveDatagram(reply));
}

} // namespace
