/*
 * Runs a ConsoleManager behind real loopback sockets and checks what its clients receive. A test
 * starts the server, optionally with its own line callback, then connects peers, sends lines and
 * compares the replies; connect() has already consumed the greeting. Lines run on the dispatcher,
 * so state they change, such as the node's callbacks, is read there through onDispatcher. The end
 * of a connection is noticed only some time after the peer closes, so tests wait for the
 * connection count before they check what is left.
 */
#include "ServerFixture.h"

#include "base/Exceptions.h"
#include "console/PeerLoginThrottle.h"
#include "console/SocketConsole.h"
#include "objects/OxaObject.h"
#include "storage/DataProviderRegistry.h"
#include "storage/MemDataBlockProvider.h"

#include <poll.h>

#include <memory>

#include <stdexcept>

using namespace Kst;
using KstTest::LoopbackPeer;

namespace {

class ConsoleServerTest : public KstTest::ServerFixture
{};
KST_IN_BOTH_ARRANGEMENTS(ConsoleServerTest);

const char* const LevelPath = "\\\\Preset\\Gain1\\SV\\Level";

// The index of the first of the peers that has something to read.
int firstReadable(LoopbackPeer& a, LoopbackPeer& b)
{
    // Waits for both sockets at once; a timeout or a failed poll gives -1, which matches neither
    // peer.
    pollfd fds[2] = {{a.fd(), POLLIN, 0}, {b.fd(), POLLIN, 0}};
    if (::poll(fds, 2, LoopbackPeer::TimeoutMs) <= 0)
        return -1;
    // If both are readable the first peer wins. Callers therefore pass the delayed peer first: a
    // result of 1 shows that it had nothing to read yet when the other was answered.
    return (fds[0].revents & POLLIN) ? 0 : 1;
}

TEST_P(ConsoleServerTest, GreetsFirstAndReportsTheFreePortItGot)
{
    startServer();
    EXPECT_NE(0, manager->getPort());
    // Connects directly, since connect() would have read the greeting before the test could see
    // it. The greeting is 16 bytes including its line end.
    LoopbackPeer peer(manager->getPort());
    EXPECT_EQ("Oxanet Console\r\n", peer.read(16));
}

TEST_P(ConsoleServerTest, RefusesAPortInUse)
{
    startServer();
    // The constructor itself throws, so no second manager comes to exist and the port stays with
    // the running one.
    EXPECT_THROW(ConsoleManager(io.io, dispatcher, modelLine(), node.access(), boost::asio::ip::address_v4::loopback(),
                                manager->getPort(), true, false),
                 SocketException);
}

TEST_P(ConsoleServerTest, EditsBackspacesBeforeTheLineRuns)
{
    startServer(true, false, recordingLine());
    auto peer = connect();
    // Each pair holds the bytes sent and the line the callback must get. In "lss\b\b\n" the two
    // backspaces remove both s and leave "l\n"; backspaces on an empty line do nothing. The line
    // end is handed on as it was sent, with or without the carriage return.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"lx\bs\r\n", "ls\r\n"},
        {"\bls\n", "ls\n"},
        {"lss\b\b\n", "l\n"},
        {"\b\b\bx\n", "x\n"},
    };
    for (const auto& c : cases) {
        peer->send(c.first);
        EXPECT_EQ("ok\n", peer->readLine());
    }
    // Each reply was read before the next send, so by now all lines have been recorded, in order.
    const std::vector<std::string> lines = record.taken();
    ASSERT_EQ(cases.size(), lines.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].second, lines[i]);
}

TEST_P(ConsoleServerTest, AnEditedLineIsAnsweredLikeTheTypedOne)
{
    startServer();
    auto peer = connect();
    peer->send("lx\bs\r\n");
    const std::string edited = peer->readUntil("endls\n");
    peer->send("ls\r\n");
    const std::string typed = peer->readUntil("endls\n");
    EXPECT_EQ(typed, edited);
    // Equality alone would not show what was answered, so the start of the listing is checked as
    // well.
    EXPECT_EQ(0u, typed.find("ls \"\\\\\"\n"));
}

TEST_P(ConsoleServerTest, RunsLinesThroughTheConsoleAndSaysByeToExit)
{
    startServer();
    auto peer = connect();
    peer->send(std::string("get ") + LevelPath + "\r\n");
    EXPECT_EQ("get \"\\\\Preset\\Gain1\\SV\\Level\" \"0.0dB\"\n", peer->readLine());
    peer->send("exit\r\n");
    // The farewell has no line end, so exactly three bytes are read instead of a line.
    EXPECT_EQ("bye", peer->read(3));
    EXPECT_TRUE(peer->closedByServer());
    EXPECT_TRUE(waitForConnections(0));
}

const std::string CountPath = "\\\\Preset\\Gain1\\SV\\Count";
const std::string QuotedCount = "\"" + CountPath + "\"";

TEST_P(ConsoleServerTest, AnAsynchronousGetAnswersOnceOnTheNextSet)
{
    startServer();
    auto waiter = connect();
    auto setter = connect();
    // An asyncget sends no reply of its own. The subs behind it lists the waiting request, and
    // reading that answer makes sure the request is registered before the other connection sets
    // the value.
    waiter->send("asyncget " + CountPath + "\r\nsubs\r\n");
    EXPECT_EQ("\tasyncget " + CountPath + "\nendsubs\n", waiter->readUntil("endsubs\n"));
    setter->send("set " + CountPath + " 11\r\n");
    EXPECT_EQ("setr " + QuotedCount + " \"11\"\n", setter->readLine());
    EXPECT_EQ("get " + QuotedCount + " \"11\"\n", waiter->readLine());
    setter->send("set " + CountPath + " 12\r\n");
    EXPECT_EQ("setr " + QuotedCount + " \"12\"\n", setter->readLine());
    // A second notification would have been sent ahead of this answer. Getting endsubs as the very
    // next line shows that the set to 12 sent none and that the request is gone.
    waiter->send("subs\r\n");
    EXPECT_EQ("endsubs\n", waiter->readLine());
}

TEST_P(ConsoleServerTest, ANotificationALineCausesArrivesBeforeItsReply)
{
    startServer();
    auto peer = connect();
    peer->send("sub " + CountPath + "\r\n");
    // The reply to sub already carries the current value.
    EXPECT_EQ("subr " + QuotedCount + " \"10\"\n", peer->readLine());
    peer->send("set " + CountPath + " 5\r\n");
    // Here "set" is the notification and "setr" the reply. Both go to the same connection, because
    // the subscriber is also the one that sets.
    EXPECT_EQ("set " + QuotedCount + " \"5\"\n", peer->readLine());
    EXPECT_EQ("setr " + QuotedCount + " \"5\"\n", peer->readLine());
}

TEST_P(ConsoleServerTest, AClosedPeersSubscriptionsAreGone)
{
    startServer();
    // Counts on the dispatcher, where lines add and remove callbacks, so the list is not read
    // while it changes.
    const auto callbacks = [this] {
        std::size_t count = 0;
        KstTest::onDispatcher(dispatcher, [&] { count = node.gain().getCallbacks().size(); });
        return count;
    };
    const std::size_t before = callbacks();
    {
        auto peer = connect();
        peer->send("sub " + CountPath + "\r\nsub \\\\Preset\\Gain1\\SV\\Level\r\n");
        // Reading both replies makes sure both subscriptions exist before they are counted. The
        // end of the block then destroys the peer and closes its socket.
        peer->readLine();
        peer->readLine();
        EXPECT_LT(before, callbacks());
    }
    // The callbacks go with the connection, so counting before it is reaped could still find them.
    EXPECT_TRUE(waitForConnections(0));
    EXPECT_EQ(before, callbacks());
    auto next = connect();
    next->send("set " + CountPath + " 7\r\n");
    EXPECT_EQ("setr " + QuotedCount + " \"7\"\n", next->readLine());
}

// A server with the memory store "mem".
class ConsoleServerStorageTest : public ConsoleServerTest
{
protected:
    void SetUp() override
    {
        storage.registerProvider("mem", &mem);
        startServer(true, false, [this](Console& console, std::string& line) {
            // Tested before the line is handled: handling the last piece ends the pending write,
            // and the callback replaces the line with its reply, so the piece would be missed or
            // lost afterwards.
            if (console.getWritePending() != 0)
                rawPieces.push_back(line);
            modelLine()(console, line);
        });
        manager->setStorage(&storage);
    }

    // The registry is given the address of this store, so the store is declared first and
    // destroyed after it.
    MemDataBlockProvider mem;
    DataProviderRegistry storage;
    std::vector<std::string> rawPieces;
};
KST_IN_BOTH_ARRANGEMENTS(ConsoleServerStorageTest);

// Repeats nine bytes that include a backspace, a carriage return, a line feed and a zero. Line
// editing or line splitting would change such a block, so it only arrives intact if it is taken
// raw.
std::string blockBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = "ab\b\r\n\0xyz"[i % 9];
    return bytes;
}

TEST_P(ConsoleServerStorageTest, TakesTheBytesOfAWriteRawInPiecesOf1000)
{
    auto peer = connect();
    const std::string bytes = blockBytes(2500);
    peer->send("write mem\\x 2500\r\n");
    // The bytes are sent only after this reply, when the server is already expecting them.
    EXPECT_EQ("writer OK\n", peer->readLine());
    peer->send(bytes);
    EXPECT_EQ("writer Received\n", peer->readLine());
    // Line editing must be back once the last byte is in: three backspaces clear the two
    // characters and the rest runs as lc.
    peer->send("lc\b\b\blc\r\n");
    EXPECT_EQ("lc \"\\\\\"\n", peer->readLine());
    ASSERT_EQ(3u, rawPieces.size());
    EXPECT_EQ(bytes, rawPieces[0] + rawPieces[1] + rawPieces[2]);
    // 2500 bytes arrive as 1000, 1000 and the remaining 500.
    EXPECT_EQ(1000u, rawPieces[0].size());
    EXPECT_EQ(1000u, rawPieces[1].size());
    EXPECT_EQ(500u, rawPieces[2].size());
    std::string stored;
    KstTest::onDispatcher(dispatcher, [&] { mem.readBlock("x", stored); });
    EXPECT_EQ(bytes, stored);
}

TEST_P(ConsoleServerStorageTest, PumpsTheBytesOfAReadRightAfterItsReply)
{
    const std::string bytes = blockBytes(2500);
    // Stored before any peer connects, so no line can be using the store meanwhile.
    mem.putBlock("big", bytes);
    auto peer = connect();
    peer->send("read mem\\big\r\n");
    EXPECT_EQ("readr mem\\big 2500\n", peer->readLine());
    EXPECT_EQ(bytes, peer->read(bytes.size()));
    // A surplus byte of the block would show up in front of this reply.
    peer->send("lc\r\n");
    EXPECT_EQ("lc \"\\\\\"\n", peer->readLine());
}

TEST_P(ConsoleServerStorageTest, AWriteCutOffByTheClosingPeerIsDropped)
{
    {
        auto peer = connect();
        peer->send("write mem\\cut 2500\r\n");
        EXPECT_EQ("writer OK\n", peer->readLine());
        // Less than announced: enough for one piece of 1000 and 200 bytes of the next. Leaving the
        // block closes the socket with the write unfinished.
        peer->send(blockBytes(1200));
    }
    EXPECT_TRUE(waitForConnections(0));
    // Starts as true, so the check cannot pass unless the dispatcher really ran the lookup.
    bool stored = true;
    KstTest::onDispatcher(dispatcher, [&] { stored = mem.hasDataBlock("cut"); });
    EXPECT_FALSE(stored);
}

TEST_P(ConsoleServerTest, AnEmptyReplySendsNothing)
{
    startServer(true, false, [](Console&, std::string& line) { line = line == "quiet\n" ? "" : "loud\n"; });
    auto peer = connect();
    peer->send("quiet\n");
    peer->send("other\n");
    // The first thing to arrive is the answer to the second line, so the first one sent not even
    // an empty line.
    EXPECT_EQ("loud\n", peer->readLine());
}

TEST_P(ConsoleServerTest, ANotificationOfALineLeavesBeforeItsReply)
{
    startServer(true, false, [](Console& console, std::string& line) {
        // The output goes out while the callback still runs, the reply only after it returns. The
        // line still has its line end, so the note is a complete line too.
        console.output("note " + line);
        line = "reply\n";
    });
    auto peer = connect();
    peer->send("one\n");
    EXPECT_EQ("note one\n", peer->readLine());
    EXPECT_EQ("reply\n", peer->readLine());
}

TEST_P(ConsoleServerTest, AnythingALineThrowsBecomesConsoleException)
{
    startServer(true, false, [](Console&, std::string& line) {
        if (line == "runtime\n")
            throw std::runtime_error("broken");
        if (line == "sdk\n")
            throw KstException("broken");
        // Not an exception class at all, so a handler for std::exception would not catch it.
        throw 7;
    });
    auto peer = connect();
    for (const char* line : {"runtime\n", "sdk\n", "int\n"}) {
        peer->send(line);
        // The text is 18 bytes without a line end. All three lines use one connection, which shows
        // that it survives each throw.
        EXPECT_EQ("Console Exception!", peer->read(18)) << line;
    }
}

TEST_P(ConsoleServerTest, AClosedPeerIsReapedAndTheServerStillAccepts)
{
    startServer();
    {
        auto first = connect();
        auto second = connect();
        EXPECT_TRUE(waitForConnections(2));
    }
    EXPECT_TRUE(waitForConnections(0));
    auto third = connect();
    third->send("lc\r\n");
    EXPECT_EQ("lc \"\\\\\"\n", third->readLine());
}

TEST_P(ConsoleServerTest, FindsTheConnectionOfAConsoleUntilItIsReaped)
{
    Console* seen = nullptr;
    // The callback runs on a server thread while the test reads the pointer on its own, so both
    // take this lock.
    std::mutex seenMutex;
    startServer(true, false, [&](Console& console, std::string& line) {
        std::lock_guard<std::mutex> lock(seenMutex);
        seen = &console;
        line = console.processCommand(line);
    });
    auto peer = connect();
    peer->send("lc\n");
    peer->readUntil("endlc\n");
    Console* console = nullptr;
    {
        std::lock_guard<std::mutex> lock(seenMutex);
        console = seen;
    }
    // The shared pointer keeps the connection object beyond its removal from the manager, which
    // the last step of the test relies on.
    std::shared_ptr<SocketConsole> found = manager->findConsole(console);
    ASSERT_TRUE(found);
    EXPECT_EQ(manager.get(), &found->getManager());
    EXPECT_FALSE(manager->findConsole(nullptr));
    peer->send("exit\n");
    EXPECT_TRUE(peer->closedByServer());
    EXPECT_TRUE(waitForConnections(0));
    EXPECT_FALSE(manager->findConsole(console));
    // The holder keeps the ended connection alive; its output goes nowhere.
    found->output("late\n");
}

TEST_P(ConsoleServerTest, HandsTheUserTableToEveryNewConsole)
{
    startServer();
    // Set before connecting, because a console receives the table when it is created.
    manager->setUserTable(&node.users);
    auto peer = connect();
    const std::string get = std::string("get ") + LevelPath + "\r\n";
    peer->send(get);
    // With a table in place, a read before the login is refused.
    EXPECT_EQ(0u, peer->readLine().find("error "));
    peer->send("connect operator op\r\n");
    EXPECT_EQ("connect logged in as operator\n", peer->readLine());
    peer->send(get);
    EXPECT_EQ("get \"\\\\Preset\\Gain1\\SV\\Level\" \"0.0dB\"\n", peer->readLine());
}

TEST_P(ConsoleServerTest, ALoginDelayHoldsOnlyItsOwnConnection)
{
    startServer();
    manager->setUserTable(&node.users);
    auto guesser = connect();
    auto other = connect();
    // Each of the first three failures is answered before the next attempt, so the guesser has
    // exactly three behind it when the delayed one is sent.
    for (int i = 0; i < 3; ++i) {
        guesser->send("connect operator wrong\r\n");
        EXPECT_EQ("error could not connect as operator\n", guesser->readLine());
    }
    // The fourth failure waits a second before it answers; the other connection does not.
    guesser->send("connect operator wrong\r\n");
    other->send("lc\r\n");
    // The second peer sent its line later but is readable first, so the delay does not block the
    // thread that serves both.
    EXPECT_EQ(1, firstReadable(*guesser, *other));
    EXPECT_EQ("lc \"\\\\\"\n", other->readLine());
    EXPECT_EQ("error could not connect as operator\n", guesser->readLine());
}

TEST_P(ConsoleServerTest, APeerThatFailedOnOtherConnectionsIsHeldBackOnANewOne)
{
    startServer();
    manager->setUserTable(&node.users);
    // One failure per connection, each a connection of its own, as a reconnecting guesser does.
    for (int i = 0; i < 3; ++i) {
        // Closed at the end of each pass. Failures are counted by address as well, and all these
        // peers share the loopback address, so the first failure of the new guesser is already the
        // fourth. The other peer has that address too, but its lc is no login and does not wait.
        auto once = connect();
        once->send("connect operator wrong\r\n");
        EXPECT_EQ("error could not connect as operator\n", once->readLine());
    }
    auto guesser = connect();
    auto other = connect();
    guesser->send("connect operator wrong\r\n");
    other->send("lc\r\n");
    EXPECT_EQ(1, firstReadable(*guesser, *other));
    EXPECT_EQ("lc \"\\\\\"\n", other->readLine());
    EXPECT_EQ("error could not connect as operator\n", guesser->readLine());
    // The right password gets in, after its turn; it gives back its own failure, not the others'.
    guesser->send("connect operator op\r\n");
    EXPECT_EQ("connect logged in as operator\n", guesser->readLine());
    // Three failures of the closed connections and one of the guesser make four; the successful
    // login takes back one and leaves three.
    EXPECT_EQ(3u,
              manager->getPeerLogins().failures(PeerLoginThrottle::peerOf(boost::asio::ip::address_v4::loopback())));
}

TEST_P(ConsoleServerTest, MultiDeviceModeReachesExistingAndNewConsoles)
{
    startServer();
    auto before = connect();
    // Changed on the dispatcher, since it reaches consoles whose lines run there. The call returns
    // once this is done, so the second peer connects to a server already in the new mode.
    KstTest::onDispatcher(dispatcher, [this] { manager->setMultiDevice(true); });
    auto after = connect();
    for (LoopbackPeer* peer : {before.get(), after.get()}) {
        peer->send("ls\n");
        EXPECT_EQ("ls \"\\\\\"\n\tthis : \nendls\n", peer->readUntil("endls\n"));
    }
}

TEST_P(ConsoleServerTest, ALineOverTheBoundClosesItsConnection)
{
    startServer(true, false, recordingLine());
    auto fits = connect();
    // The bound does not count the line end: exactly MaxLineBytes characters still run, one more
    // closes the connection.
    fits->send(std::string(ConsoleManager::MaxLineBytes, 'a') + "\n");
    EXPECT_EQ("ok\n", fits->readLine());
    auto tooLong = connect();
    tooLong->send(std::string(ConsoleManager::MaxLineBytes + 1, 'a') + "\n");
    EXPECT_TRUE(tooLong->closedByServer());
    // Only the fitting line was recorded; no part of the longer one reached the callback.
    EXPECT_EQ(1u, record.taken().size());
    fits->send("more\n");
    EXPECT_EQ("ok\n", fits->readLine());
}

TEST_P(ConsoleServerTest, ALineAsLongAsAWholeConfigurationRuns)
{
    // Shared: the server's shutdown still runs its consoles' "exit" through the callback.
    auto seen = std::make_shared<std::string>();
    startServer(true, false, [seen](Console&, std::string& line) {
        *seen = line;
        line = "ok\n";
    });
    auto peer = connect();
    // Several times a preset record, as the client sends built configurations.
    const std::string record = "{\"method\":\"Reconfig\",\"params\":[\"" + std::string(300 * 1024, 'c') + "\"]}\n";
    peer->send(record);
    EXPECT_EQ("ok\n", peer->readLine());
    // Compared after the reply, when the callback has finished with the string, and before the
    // shutdown overwrites it with "exit".
    EXPECT_EQ(record, *seen);
}

TEST_P(ConsoleServerTest, APeerThatNeverReadsIsClosedByTheOutputBound)
{
    const std::string big(64 * 1024, 'n');
    startServer(true, false, [&big](Console& console, std::string& line) {
        if (line == "flood\n") {
            // Offers more than twice the bound, because the kernel also takes some bytes for a
            // peer that does not read.
            for (std::size_t sent = 0; sent <= ConsoleManager::MaxQueuedBytes * 2; sent += big.size())
                console.output(big);
        }
        line = "ok\n";
    });
    auto sleeper = connect();
    auto other = connect();
    sleeper->send("flood\n");
    // The flood is cut short while the sleeper reads nothing; the other is not held up.
    EXPECT_TRUE(waitForConnections(1));
    other->send("after\n");
    EXPECT_EQ("ok\n", other->readLine());
    std::size_t received = 0;
    std::string piece;
    // Drains what the kernel had already accepted; an empty piece marks the end of the stream.
    while (!(piece = sleeper->read(65536)).empty())
        received += piece.size();
    EXPECT_TRUE(sleeper->closedByServer());
    // Fewer bytes than the flood offered, so the rest was dropped instead of being queued.
    EXPECT_LT(received, ConsoleManager::MaxQueuedBytes * 2);
}

TEST_P(ConsoleServerTest, AConnectionOverTheLimitIsGreetedAndClosed)
{
    ConsoleServerSettings settings;
    settings.maxConnections = 256;
    startServer(true, false, recordingLine(), settings);
    const std::size_t MaxConnections = manager->getMaxConnections();
    // The server may lower the cap to fit the file limit, and both ends of each connection use a
    // descriptor of this process. The test stops here if 256 was not granted.
    ASSERT_EQ(settings.maxConnections, MaxConnections);
    std::vector<std::unique_ptr<LoopbackPeer>> peers;
    for (std::size_t i = 0; i < MaxConnections; ++i)
        peers.push_back(connect());
    EXPECT_TRUE(waitForConnections(MaxConnections));
    // The greeting is still read by connect(), so the surplus peer is accepted first and closed
    // afterwards.
    auto refused = connect();
    EXPECT_TRUE(refused->closedByServer());
    peers.back()->send("still\n");
    EXPECT_EQ("ok\n", peers.back()->readLine());
    peers.pop_back();
    // The slot is free only once the closed connection is reaped; connecting earlier could be
    // refused again.
    EXPECT_TRUE(waitForConnections(MaxConnections - 1));
    auto admitted = connect();
    admitted->send("in\n");
    EXPECT_EQ("ok\n", admitted->readLine());
}

TEST_P(ConsoleServerTest, ShutsDownWithConnectionsOpenAndLinesWaiting)
{
    startServer(true, false, recordingLine());
    std::vector<std::unique_ptr<LoopbackPeer>> peers;
    for (int i = 0; i < 4; ++i)
        peers.push_back(connect());
    // The shutdown is queued ahead of the lines, which are flushed unrun.
    std::promise<void> unblock;
    // A shared future can be copied, so the posted function can be too; a promise or plain future
    // could only be moved.
    std::shared_future<void> unblocked = unblock.get_future().share();
    // Holds the dispatcher, so that the reset and then the lines pile up behind it in a known
    // order.
    std::future<void> blocked = KstTest::postToDispatcher(dispatcher, [unblocked] { unblocked.wait(); });
    std::future<void> stopped = KstTest::postToDispatcher(dispatcher, [this] { manager.reset(); });
    for (auto& peer : peers)
        peer->send("line\n");
    // Gives the lines time to reach the server while the dispatcher is still held.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    unblock.set_value();
    // get() also rethrows whatever the posted function threw, so a failing shutdown fails the
    // test.
    blocked.get();
    stopped.get();
    for (auto& peer : peers)
        EXPECT_TRUE(peer->closedByServer());
    EXPECT_TRUE(record.taken().empty());
}

TEST(ConsoleServerOwnIoTest, RunsItsOwnIoServiceAndTheConsoleStraight)
{
    KstTest::ConsoleTestNode node;
    ThreadedDispatcher dispatcher;
    // This constructor takes neither an io service nor a line callback, so lines go straight to
    // the console. Port 0 lets the system pick a free one, which getPort() then reports.
    auto manager = std::make_unique<ConsoleManager>(dispatcher, node.access(), boost::asio::ip::address_v4::loopback(),
                                                    0, true, false);
    {
        LoopbackPeer peer(manager->getPort());
        EXPECT_EQ("Oxanet Console\r\n", peer.read(16));
        peer.send("lc\n");
        EXPECT_EQ("lc \"\\\\\"\n", peer.readLine());
    }
    // The manager is destroyed on the dispatcher, where its consoles run, and before the
    // dispatcher and the node it uses go out of scope.
    KstTest::onDispatcher(dispatcher, [&manager] { manager.reset(); });
}

} // namespace
