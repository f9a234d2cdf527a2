#include "ServerFixture.h"

#include "console/ConsoleServerSettings.h"
#include "console/SocketConsole.h"
#include "support/PollUntil.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Kst;
using KstTest::LoopbackPeer;

namespace {

using PacingClock = std::chrono::steady_clock;

const std::string PacedLabel = "\\\\Preset\\Gain1\\SV\\Label";
const std::string BoundReason = "its unsent output reached the bound";
const std::string DrainStalledReason = "it had ended and its unsent output";

class ConsolePacingTest : public KstTest::ServerFixture
{
protected:
    // Megabytes through the server, for seconds: pacing works alike in both
    // arrangements, so such tests run in the offline processor's only.
    bool inOneArrangementOnly() const { return GetParam() != KstTest::Arrangement::SeparateThreads; }

    // A connection that takes little into its kernel (with receiveBuffer other than 0),
    // greeted.
    std::unique_ptr<LoopbackPeer> connectTaking(int receiveBuffer)
    {
        auto peer = std::make_unique<LoopbackPeer>(manager->getPort(), true, receiveBuffer);
        EXPECT_EQ(SocketConsole::Greeting, peer->read(SocketConsole::Greeting.size()));
        return peer;
    }
    // The same, subscribed to the label in each of the forms ("" is the plain one).
    std::unique_ptr<LoopbackPeer> subscriber(int receiveBuffer, const std::vector<std::string>& forms = {""})
    {
        auto peer = connectTaking(receiveBuffer);
        for (const std::string& form : forms) {
            peer->send("sub " + PacedLabel + form + "\r\n");
            EXPECT_EQ(0u, peer->readLine().rfind("subr ", 0)) << form;
        }
        return peer;
    }
    static std::string setLabel(const std::string& value)
    {
        return "set " + PacedLabel + " \"" + value + "\"\r\n";
    }
    // The first characters of every notification of the label in the text.
    static std::vector<std::string> heardValues(const std::string& text, std::size_t characters)
    {
        const std::string head = "set \"" + PacedLabel + "\" \"";
        std::vector<std::string> values;
        for (std::size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1))
            values.push_back(text.substr(at + head.size(), characters));
        return values;
    }
};
KST_IN_BOTH_ARRANGEMENTS(ConsolePacingTest);

// A subscriber that stops reading, as a client suspended or gone to sleep, while another
// connection sets what it hears, value after value: every set is answered within seconds
// (the sleeper is waited for a second at most), so is a third connection's line, a
// subscriber that reads hears every value, and the sleeper is closed once its output
// reaches its bound, which the log says.
TEST_P(ConsolePacingTest, ASubscriberThatReadsNothingHoldsNoOneAndIsClosedAtItsBound)
{
    if (inOneArrangementOnly())
        GTEST_SKIP() << "run in the offline processor's arrangement";
    startServer();
    // It hears each value three times, so it reaches its bound in fewer sets.
    auto sleeper = subscriber(16 * 1024, {"", "\\$", "\\r"});
    auto reader = subscriber(0);
    auto setter = connect();
    auto prober = connect();
    constexpr std::size_t ValueBytes = 256 * 1024;
    // Past the sleeper's bound, with room for what its kernel takes.
    const int sets = static_cast<int>((ConsoleManager::MaxQueuedBytes + 8 * 1024 * 1024) / ValueBytes / 3);
    const std::string value(ValueBytes, 'v');

    std::string heard;
    std::thread reading([&] { heard = reader->readUntil("\"end\"\n"); });
    std::atomic<bool> probing{true};
    PacingClock::duration slowestProbe{};
    std::thread probe([&] {
        while (probing.load()) {
            const auto start = PacingClock::now();
            prober->send("cd \\\\\r\n");
            if (prober->readLine().empty())
                break;
            slowestProbe = std::max(slowestProbe, PacingClock::now() - start);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    testing::internal::CaptureStdout();
    PacingClock::duration slowestSet{};
    std::vector<std::string> answers;
    for (int i = 0; i < sets; ++i) {
        const auto start = PacingClock::now();
        setter->send(setLabel(std::to_string(i % 10) + value));
        answers.push_back(setter->readLine().substr(0, 5));
        slowestSet = std::max(slowestSet, PacingClock::now() - start);
    }
    setter->send(setLabel("end"));
    EXPECT_EQ(0u, setter->readLine().rfind("setr ", 0));
    reading.join();
    probing = false;
    probe.join();
    EXPECT_TRUE(sleeper->closedByServer());
    const std::string log = testing::internal::GetCapturedStdout();

    // The stall time is a second; ten would be a wait for the sleeper's close.
    EXPECT_LT(slowestSet, std::chrono::seconds(5));
    EXPECT_LT(slowestProbe, std::chrono::seconds(5));
    EXPECT_EQ(std::vector<std::string>(sets, "setr "), answers);
    std::vector<std::string> expected;
    for (int i = 0; i < sets; ++i)
        expected.push_back(std::to_string(i % 10) + "v");
    expected.push_back("en");
    EXPECT_EQ(expected, heardValues(heard, 2));
    EXPECT_NE(std::string::npos, log.find(BoundReason)) << log;
    EXPECT_TRUE(waitForConnections(3));
}

// A subscriber that reads steadily, but slower than the connection that sets what it
// hears could send: that connection waits for it, and it is never closed for it.
TEST_P(ConsolePacingTest, ASteadySlowReaderIsWaitedForAndNeverClosed)
{
    if (inOneArrangementOnly())
        GTEST_SKIP() << "run in the offline processor's arrangement";
    ConsoleServerSettings settings;
    // Far shorter than the reader takes for what waits for it, far longer than its pauses.
    settings.outputStallTime = std::chrono::milliseconds(300);
    startServer(true, false, {}, settings);
    auto slow = subscriber(16 * 1024);
    auto setter = connect();
    // More than the system holds for the reader, so that the rest waits in the server,
    // in values of half what the setter may have unsent before it waits.
    constexpr int Sets = 8;
    const std::string value(ConsoleManager::MakerWaitsAtBytes / 2, 'v');
    std::string batch;
    for (int i = 0; i < Sets; ++i)
        batch += setLabel(std::to_string(i) + value);
    batch += setLabel("end");
    std::vector<std::string> answers;
    std::thread setting([&] {
        setter->send(batch);
        for (int i = 0; i <= Sets; ++i)
            answers.push_back(setter->readLine().substr(0, 5));
    });
    // 32 KiB every 20 ms: the four megabytes take seconds.
    std::string heard;
    std::vector<char> piece(32 * 1024);
    while (heard.find("\"end\"\n") == std::string::npos) {
        const ssize_t n = ::recv(slow->fd(), piece.data(), piece.size(), 0);
        if (n <= 0)
            break;
        heard.append(piece.data(), static_cast<std::size_t>(n));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    setting.join();
    std::vector<std::string> expected;
    for (int i = 0; i < Sets; ++i)
        expected.push_back(std::to_string(i) + "v");
    expected.push_back("en");
    EXPECT_EQ(expected, heardValues(heard, 2));
    EXPECT_EQ(std::vector<std::string>(Sets + 1, "setr "), answers);
    slow->send("cd \\\\\r\n");
    EXPECT_EQ("cd \"\\\\\"\n", slow->readLine());
}

// A client that sends a long batch of requests before it reads any reply: the server
// goes on reading it once its replies no longer move, and either answers the whole
// batch or, when the replies pass the connection's bound before the client reads, closes
// it and logs why. It never hangs.
TEST_P(ConsolePacingTest, AClientThatWritesALongBatchBeforeReadingIsAnsweredOrClosedWithTheReasonLogged)
{
    if (inOneArrangementOnly())
        GTEST_SKIP() << "run in the offline processor's arrangement";
    // A line of a number and a filler is answered with that many bytes.
    startServer(true, false, [](Console&, std::string& line) {
        const bool sized = !line.empty() && line[0] >= '1' && line[0] <= '9';
        line = sized ? std::string(std::stoul(line) - 1, 'a') + "\n" : std::string("ok\n");
    });
    struct Case
    {
        std::size_t lineBytes;
        std::size_t lines;
        std::size_t replyBytes;
        bool answered;
    };
    const std::vector<Case> cases = {
        // More than the kernels and the server's input take before the server stops
        // reading a connection that waits; replies of a third of the bound.
        {16 * 1024, 768, 16 * 1024, true},
        // Replies of more than the bound, which the client reads only once it is closed.
        {64, 640, 64 * 1024, false},
    };
    for (const Case& c : cases) {
        // It takes little into its kernel: the replies wait in the server.
        auto peer = connectTaking(16 * 1024);
        // A send that the server never lets through fails the test instead of hanging it.
        timeval limit{30, 0};
        ::setsockopt(peer->fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        std::string line = std::to_string(c.replyBytes) + " ";
        line += std::string(c.lineBytes - line.size() - 1, 'x') + "\n";
        std::string batch;
        batch.reserve(c.lines * c.lineBytes + 8);
        for (std::size_t i = 0; i < c.lines; ++i)
            batch += line;
        batch += "last\n";
        testing::internal::CaptureStdout();
        bool sent = true;
        try {
            peer->send(batch);
        } catch (const std::runtime_error&) {
            sent = false;
        }
        EXPECT_TRUE(sent) << c.replyBytes;
        if (c.answered) {
            std::size_t replies = 0;
            while (replies < c.lines && peer->readLine().size() == c.replyBytes)
                ++replies;
            EXPECT_EQ(c.lines, replies);
            EXPECT_EQ("ok\n", peer->readLine());
            peer.reset();
            EXPECT_TRUE(waitForConnections(0));
        } else {
            EXPECT_TRUE(waitForConnections(0));
            EXPECT_TRUE(peer->closedByServer());
        }
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(!c.answered, log.find(BoundReason) != std::string::npos) << c.replyBytes << ": " << log;
    }
}

// Connections that end while output they never read waits for them, by "exit" or by the
// end of their input: while that output drains they still hold their places under the
// connection cap, and once it has not moved for the stall time they are closed, their
// bytes counted out and the reason logged.
TEST_P(ConsolePacingTest, AConnectionThatEndedWithoutReadingHoldsItsPlaceUntilItsOutputStallsAndIsClosed)
{
    if (inOneArrangementOnly())
        GTEST_SKIP() << "run in the offline processor's arrangement";
    ConsoleServerSettings settings;
    // Long enough for a loaded machine to try a newcomer while both still drain.
    settings.outputStallTime = std::chrono::milliseconds(2000);
    settings.maxConnections = 3;
    startServer(true, false, {}, settings);
    auto byExit = subscriber(16 * 1024, {"", "\\$", "\\r"});
    auto byEnd = subscriber(16 * 1024, {"", "\\$", "\\r"});
    auto setter = connect();
    // Each hears every value three times: megabytes each, far below its bound.
    constexpr int Sets = 16;
    constexpr std::size_t ValueBytes = 256 * 1024;
    const std::string value(ValueBytes, 'v');
    std::string batch;
    for (int i = 0; i < Sets; ++i)
        batch += setLabel(std::to_string(i % 10) + value);
    setter->send(batch);
    for (int i = 0; i < Sets; ++i)
        EXPECT_EQ(0u, setter->readLine().rfind("setr ", 0)) << i;

    testing::internal::CaptureStdout();
    byExit->send("exit\r\n");
    ::shutdown(byEnd->fd(), SHUT_WR);
    EXPECT_TRUE(waitForConnections(1));
    // Past what the kernels took of it.
    constexpr std::size_t Draining = 8 * 1024 * 1024;
    EXPECT_GT(manager->getOutputBytes(), Draining);
    {
        LoopbackPeer newcomer(manager->getPort());
        newcomer.setTimeout(1000);
        EXPECT_TRUE(newcomer.closedByServer()) << "a newcomer got a place the draining connections hold";
    }
    KstTest::pollUntil([this] { return manager->getOutputBytes() == 0; }, std::chrono::seconds(15),
                       std::chrono::milliseconds(10));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(0u, manager->getOutputBytes());
    std::size_t closes = 0;
    for (std::size_t at = log.find(DrainStalledReason); at != std::string::npos;
         at = log.find(DrainStalledReason, at + 1))
        ++closes;
    EXPECT_EQ(2u, closes) << log;
    // Their places are free again.
    auto newcomer = connect();
    newcomer->send("cd \\\\\r\n");
    EXPECT_EQ("cd \"\\\\\"\n", newcomer->readLine());
    setter->send("cd \\\\\r\n");
    EXPECT_EQ("cd \"\\\\\"\n", setter->readLine());
}

// Output that floods the server, whether it is read or dropped with its connections,
// gives the heap's free pages back once it has gone.
TEST_P(ConsolePacingTest, TheHeapGoesBackOnceAFloodOfOutputHasGone)
{
    if (inOneArrangementOnly())
        GTEST_SKIP() << "run in the offline processor's arrangement";
    // The system may hold a few megabytes of each for its peer.
    constexpr std::size_t FloodPerPeer = 10 * 1024 * 1024;
    constexpr int Peers = 4;
    startServer(true, false, [](Console& console, std::string& line) {
        if (line == "flood\n") {
            const std::string piece(64 * 1024, 'n');
            for (std::size_t sent = 0; sent < FloodPerPeer; sent += piece.size())
                console.output(piece);
        }
        line = "ok\n";
    });
    for (const bool read : {false, true}) {
        const std::size_t returned = manager->getFreeMemory().returned();
        std::vector<std::unique_ptr<LoopbackPeer>> peers;
        for (int i = 0; i < Peers; ++i) {
            // Each takes little into its kernel: the flood waits in the server.
            peers.push_back(connectTaking(16 * 1024));
            peers.back()->send("flood\n");
        }
        const auto deadline = PacingClock::now() + std::chrono::seconds(10);
        KstTest::pollUntil([this] { return manager->getOutputBytes() >= FloodPerPeer * Peers / 2; }, deadline);
        if (read) {
            for (auto& peer : peers)
                EXPECT_EQ(FloodPerPeer + 3, peer->read(FloodPerPeer + 3).size());
        }
        peers.clear();
        ASSERT_TRUE(waitForConnections(0)) << read;
        KstTest::pollUntil([this, returned] { return manager->getFreeMemory().returned() != returned; }, deadline);
        EXPECT_GT(manager->getFreeMemory().returned(), returned) << read;
    }
}

} // namespace
