/*
 * Runs the model and its console server inside the test process and talks to them as clients over
 * loopback sockets. The fixture starts the model on a dispatcher, logs peers in and shuts the
 * model down again. Calls on the command registry go through onDispatcher, while connection counts
 * are read straight from the test's thread. The tests advance countdowns by calling tick
 * themselves, so settle has to come before a test that counts waiting requests. They check how
 * many requests may wait, what goes when a connection leaves, and how large replies reach
 * subscribers.
 */
#include "common/ModelPaths.h"
#include "common/MoravexCommand.h"
#include "common/WaitingRequests.h"
#include "console/ConsoleManager.h"
#include "runtime/ModelRuntime.h"
#include "support/IoThread.h"
#include "support/LoopbackPeer.h"
#include "support/OwnProcessPeer.h"
#include "support/PollUntil.h"
#include "support/RunningModel.h"
#include "support/ServerArrangement.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using KstTest::Arrangement;
using KstTest::LoopbackPeer;

namespace {

// Serves as user name and password alike: logIn sends it twice.
const std::string ServedUser = "quellbarnfoxy";
const std::string ServedName = R"(\\Node\SV\DeviceName)";
// The longest countdown there is: it holds the command queue.
const std::string LongTicking =
    R"({"method":"Ticking","params":[)" + std::to_string(MoravexCommand::MaxTickingCount) + R"(],"id":"t"})";

// The model with its console server in-process, in either arrangement: the model
// thread pumped by its dispatcher beside an I/O thread (the desktop client's offline
// processor), or everything on the thread that runs the I/O service.
class ModelConsoleServerTest : public testing::TestWithParam<Arrangement>
{
protected:
    // The outcome is carried out of the lambda in started, because an ASSERT inside it would
    // return from the lambda alone. This relies on onDispatcher having run the lambda by the time
    // it returns.
    void SetUp() override
    {
        // A folder for the presets database, so a test writes nothing beside the shared XML
        // resources.
        folder = KstTest::makeTempFolder("model-console-server");
        const ModelPaths paths = ModelPaths::inXmlFolder(KstTest::resourcesXmlDir, (folder / "Presets.db").string());
        testing::internal::CaptureStdout();
        KstTest::onDispatcher(*dispatcher, [&] {
            setModelPaths(paths);
            onModelThreadStarted();
            started = startupModel(*dispatcher, io.io, 0) != nullptr;
        });
        // The capture has to end before the ASSERT can return: googletest allows one stdout
        // capture at a time, and TearDown starts another.
        const std::string output = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(started) << output;
    }
    // googletest runs this after a failed SetUp too, and ShutsDownWithClientsConnected has already
    // shut the model down by then. shutdownModel therefore has to cope with a model that is not
    // running.
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        KstTest::onDispatcher(*dispatcher, [] {
            shutdownModel();
            onModelThreadFinished();
        });
        testing::internal::GetCapturedStdout();
        // Last, since Presets.db lies in this folder and the model has to be finished with it.
        std::filesystem::remove_all(folder);
    }

    // receiveBuffer other than 0: a peer that takes little into its kernel.
    std::unique_ptr<LoopbackPeer> login(int receiveBuffer = 0)
    {
        return logIn(std::make_unique<LoopbackPeer>(modelConsolePort(), true, receiveBuffer));
    }
    // Takes the peer and hands it back, so that peers made in different ways share one login. The
    // checks are EXPECT because ASSERT needs a function returning void; after a failed login the
    // caller still gets a peer.
    static std::unique_ptr<LoopbackPeer> logIn(std::unique_ptr<LoopbackPeer> peer)
    {
        // The greeting is 14 characters and the line end 2. Exactly 16 are read, so that the next
        // line read is the reply to connect.
        EXPECT_EQ("Oxanet Console\r\n", peer->read(16));
        peer->send("connect " + ServedUser + " " + ServedUser + "\r\n");
        EXPECT_EQ("connect logged in as " + ServedUser + "\n", peer->readLine());
        return peer;
    }
    // Returns the next line the server sends, whatever it is. A notification still unread would be
    // taken for the reply, so read those first.
    static std::string ask(LoopbackPeer& peer, const std::string& line)
    {
        peer.send(line + "\r\n");
        return peer.readLine();
    }

    // Runs the registry's ticks until the power-up load is done and nothing waits.
    void settle()
    {
        KstTest::onDispatcher(*dispatcher, [] {
            // The limit of 10000 ticks keeps a registry that never falls idle from hanging the
            // test.
            for (int i = 0; i < 10000 && !MoravexCommand::instance().isIdle(); ++i)
                MoravexCommand::instance().tick(50);
        });
    }
    std::size_t pending()
    {
        std::size_t count = 0;
        KstTest::onDispatcher(*dispatcher, [&count] { count = MoravexCommand::instance().pendingCount(); });
        return count;
    }
    // Polls for up to about ten seconds (1000 times 10 ms), as the server notices a closed peer
    // some time after it has gone. The count has to match exactly; a lower one does not do.
    static bool connectionsFallTo(std::size_t count)
    {
        for (int i = 0; i < 1000; ++i) {
            if (modelConsoleServer()->getConnectionCount() == count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::filesystem::path folder;
    IoThread io;
    // Built from io, so it is declared after it and destroyed before it.
    std::unique_ptr<Kst::DispatcherBase> dispatcher = KstTest::makeDispatcher(GetParam(), io.io);
    bool started = false;
};
KST_IN_BOTH_ARRANGEMENTS(ModelConsoleServerTest);

// The countdown keeps the queue from moving, so what the flooder sends can only wait or be
// refused. Once the flooder has gone, its requests have to go as well, although the countdown is
// still running.
TEST_P(ModelConsoleServerTest, ALongTickingKeepsNoRequestOfAConnectionThatLeft)
{
    settle();
    auto ticker = login();
    // Waiting for this reply makes sure that the countdown runs before the flood arrives.
    EXPECT_EQ(R"({"done":false,"error":null,"id":"t","result":"started countdown"})"
              "\n",
              ask(*ticker, LongTicking));
    const std::string refusal = R"({"error":"busy: at most )" + std::to_string(WaitingRequests::CountPerConnection)
                                + R"( requests of one connection may wait","id":"f","result":null})" + "\n";
    {
        auto flooder = login();
        std::string flood;
        for (std::size_t i = 0; i < WaitingRequests::CountPerConnection + 10; ++i)
            flood += R"({"method":"Test","params":[],"id":"f"})"
                     "\r\n";
        flooder->send(flood);
        // Requests that wait get no answer yet, so the first lines to come back are the ten
        // refusals. They belong to the last ten lines sent, so after them the whole flood has been
        // handled and the count below is steady.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(refusal, flooder->readLine()) << i;
        EXPECT_EQ(WaitingRequests::CountPerConnection, pending());
    }
    ASSERT_TRUE(connectionsFallTo(1));
    KstTest::onDispatcher(*dispatcher, [] { MoravexCommand::instance().tick(50); });
    EXPECT_EQ(0u, pending());
    // The first tick reports the full count, which shows that the countdown had not moved until
    // then.
    EXPECT_EQ(R"({"done":false,"error":null,"id":"t","result":)" + std::to_string(MoravexCommand::MaxTickingCount)
                  + "}\n",
              ticker->readLine());
}

// The process's own connection (the application's link to its offline processor) is
// answered once the countdown running has ended, while a peer on many connections has
// queued as many countdowns as may wait in each.
TEST_P(ModelConsoleServerTest, TheProcesssOwnConnectionIsAnsweredAfterTheCountdownRunningWhateverPeersQueued)
{
    settle();
    constexpr int Connections = 17;
    constexpr int CountdownTicks = 20;
    std::string countdowns;
    for (std::size_t i = 0; i < WaitingRequests::CountPerConnection; ++i)
        countdowns += R"({"method":"Ticking","params":[)" + std::to_string(CountdownTicks) + R"(],"id":"t"})"
                      "\r\n";
    // Keeps the connections open: requests that wait leave with their connection.
    std::vector<std::unique_ptr<LoopbackPeer>> peers;
    for (int c = 0; c < Connections; ++c) {
        peers.push_back(login());
        peers.back()->send(countdowns);
    }
    // One runs, the others fill the queue.
    KstTest::pollUntil([&] { return pending() >= WaitingRequests::CountInAll; }, std::chrono::seconds(30),
                       std::chrono::milliseconds(10));
    // Equality also shows that the queue did not grow past its bound.
    ASSERT_EQ(WaitingRequests::CountInAll, pending());

    auto own = logIn(KstTest::ownProcessPeer(modelConsolePort()));
    own->send(R"({"method":"Test","params":[],"id":"own"})"
              "\r\n");
    // The countdown running, the next start and the request's own run, with a few ticks
    // for the request to arrive; behind one countdown of each connection it would take
    // Connections times as long.
    const int mostTicks = CountdownTicks + 5;
    // At most 25 ticks are allowed; behind one countdown of each of the 17 connections it would be
    // about 340.
    int ticks = 0;
    // Each 20 ms without an answer runs one more tick. With no answer at all the loop ends at 26,
    // which fails the check below.
    for (pollfd answer{own->fd(), POLLIN, 0}; ticks <= mostTicks && ::poll(&answer, 1, 20) == 0; ++ticks)
        KstTest::onDispatcher(*dispatcher, [] { MoravexCommand::instance().tick(50); });
    EXPECT_LE(ticks, mostTicks);
    EXPECT_EQ(R"({"error":null,"id":"own","result":"TEST"})"
              "\n",
              own->readLine());
}

TEST_P(ModelConsoleServerTest, WritesIntoCommandShareTheirConnectionsBoundAndLeaveWithIt)
{
    settle();
    auto ticker = login();
    ask(*ticker, LongTicking);
    {
        auto writer = login();
        // A write is answered with setr at once, although its request waits. Calling rfind with
        // position 0 looks at the start of the line only, so a result of 0 means "begins with".
        for (std::size_t i = 0; i < WaitingRequests::CountPerConnection; ++i)
            EXPECT_EQ(0u, ask(*writer, R"(set \\Node\Config\SV\Command "{`method`:`Test`,`params`:[],`id`:`w)"
                                           + std::to_string(i) + R"(`}")")
                              .rfind("setr ", 0))
                << i;
        // Writes alone have filled the bound, so refusing a plain request line shows that both
        // kinds count together.
        EXPECT_EQ(R"({"error":"busy: at most )" + std::to_string(WaitingRequests::CountPerConnection)
                      + R"( requests of one connection may wait","id":"f","result":null})" + "\n",
                  ask(*writer, R"({"method":"Test","params":[],"id":"f"})"));
        EXPECT_EQ(WaitingRequests::CountPerConnection, pending());
    }
    ASSERT_TRUE(connectionsFallTo(1));
    KstTest::onDispatcher(*dispatcher, [] { MoravexCommand::instance().tick(50); });
    EXPECT_EQ(0u, pending());
}

TEST_P(ModelConsoleServerTest, AnOversizedResultReachesNoSubscriberAndCutsNoneOff)
{
    settle();
    const std::size_t huge = 17 * 1024 * 1024;
    KstTest::onDispatcher(*dispatcher, [huge] {
        MoravexCommand::instance().registerMethod(
            "Huge",
            [huge](Kst::Console*, const Kst::GlobalAddress&, const Json::Value&, Json::Value&, Json::Value& result) {
                // 17 MiB of text, more than Result takes, so an error is published in its place.
                result = std::string(huge, 'r');
                return static_cast<int>(MoravexCommand::Complete);
            });
    });
    const std::string resultPath = R"(\\Node\Config\SV\Result)";
    auto watcher = login();
    auto setter = login();
    EXPECT_EQ(0u, ask(*watcher, "sub " + resultPath).rfind("subr \"" + resultPath + "\"", 0));
    EXPECT_EQ(
        0u, ask(*setter, R"(set \\Node\Config\SV\Command "{`method`:`Huge`,`params`:[],`id`:`h`}")").rfind("setr ", 0));
    const std::string notification = watcher->readLine();
    // The byte counts between these two pieces of text are left unchecked.
    EXPECT_EQ(0u, notification.rfind("set \"" + resultPath + "\" \"{`error`:`reply of ", 0)) << notification;
    EXPECT_NE(std::string::npos, notification.find(" bytes Result takes`,`id`:`h`,`result`:null}")) << notification;
    // A stray line sent to either peer would be read here instead of the answer to get, and fail
    // the check.
    for (LoopbackPeer* peer : {watcher.get(), setter.get()})
        EXPECT_EQ(0u, ask(*peer, "get " + ServedName).rfind("get \"" + ServedName + "\"", 0));
    EXPECT_EQ(2u, modelConsoleServer()->getConnectionCount());
}

TEST_P(ModelConsoleServerTest, ABurstOfLargeRepliesCutsNoSubscriberOffAndIsAnsweredWhole)
{
    // Tens of megabytes through the model: in the client's arrangement only.
    if (GetParam() != KstTest::Arrangement::SeparateThreads)
        GTEST_SKIP() << "run in the offline processor's arrangement";
    settle();
    struct Case
    {
        int replies;
        // Length of the text in one reply. In the form that carries a reply twice, 12 of 1 MiB
        // make 24 MiB for one subscriber, and one of 9 MiB makes 18 MiB.
        std::size_t bytes;
        // Subscribers of Result in the plain form (as the client's link) and in the form
        // of all texts, which carries a reply twice.
        std::vector<std::string> forms;
    };
    // Replies of a megabyte written into Command back to back, over what a subscriber
    // that does not keep up could hold before; one of 9 MiB, over half that.
    const std::vector<Case> cases = {{12, 1024 * 1024, {"", "\\*"}}, {1, 9 * 1024 * 1024, {"\\*"}}};
    std::size_t bytes = 0;
    KstTest::onDispatcher(*dispatcher, [&bytes] {
        MoravexCommand::instance().registerMethod(
            "Big", [&bytes](Kst::Console*, const Kst::GlobalAddress&, const Json::Value&, Json::Value&, Json::Value&) {
                // Handed over as finished JSON text, hence the quotes around it; the result
                // parameter stays unused.
                MoravexCommand::instance().setWrittenResult("\"" + std::string(bytes, 'r') + "\"");
                return static_cast<int>(MoravexCommand::Complete);
            });
    });
    const std::string resultPath = R"(\\Node\Config\SV\Result)";
    for (const Case& c : cases) {
        // Changed on the dispatcher, where the method reads it.
        KstTest::onDispatcher(*dispatcher, [&bytes, &c] { bytes = c.bytes; });
        // Each takes little into its kernel: what it has not read waits in the server.
        std::vector<std::unique_ptr<LoopbackPeer>> subscribers;
        for (const std::string& form : c.forms) {
            subscribers.push_back(login(16 * 1024));
            // Waits for the reply, so that the subscription stands before the burst begins.
            ask(*subscribers.back(), "sub " + resultPath + form);
        }
        auto burster = login();
        std::string burst;
        for (int i = 0; i < c.replies; ++i)
            burst += R"(set \\Node\Config\SV\Command "{`method`:`Big`,`params`:[],`id`:`b)" + std::to_string(i)
                     + "`}\"\r\n";
        // The get goes last in the same send: its answer, after all the setr lines, shows that the
        // burst was worked through to its end.
        burster->send(burst + "get " + ServedName + "\r\n");
        // Nothing is read until the burst waits for its replies to go out, or a
        // subscriber has been cut off.
        const std::size_t connections = subscribers.size() + 1;
        KstTest::pollUntil(
            [&] {
                return modelConsoleServer()->getWaitingCount() != 0
                       || modelConsoleServer()->getConnectionCount() != connections;
            },
            std::chrono::seconds(10));
        // Sized before the threads start. Each thread fills its own entry, and the entries are
        // read after the joins, so no lock is needed.
        std::vector<std::vector<std::string>> ids(subscribers.size());
        std::vector<std::thread> readers;
        for (std::size_t s = 0; s < subscribers.size(); ++s) {
            // One thread for each subscriber, so that none is left unread while another is
            // drained.
            readers.emplace_back([&, s] {
                const std::string start = "set \"" + resultPath + c.forms[s] + "\" \"{`error`:null,`id`:`";
                for (int i = 0; i < c.replies; ++i) {
                    const std::string line = subscribers[s]->readLine();
                    // A wrong or shortened line ends the reading; the missing ids then show up in
                    // the comparison with expected.
                    if (line.compare(0, start.size(), start) != 0 || line.size() < c.bytes)
                        break;
                    // The id runs from the end of start to the next backtick: "b3`,..." gives b3.
                    ids[s].push_back(line.substr(start.size(), line.find('`', start.size()) - start.size()));
                }
            });
        }
        // The subscribers are drained before the burster's answers are read, as the burst waits
        // for its replies to go out.
        for (std::thread& reader : readers)
            reader.join();
        std::vector<std::string> expected;
        for (int i = 0; i < c.replies; ++i) {
            expected.push_back("b" + std::to_string(i));
            EXPECT_EQ(0u, burster->readLine().rfind("setr ", 0)) << c.bytes << " " << i;
        }
        EXPECT_EQ(0u, burster->readLine().rfind("get \"" + ServedName + "\"", 0)) << c.bytes;
        for (std::size_t s = 0; s < subscribers.size(); ++s)
            EXPECT_EQ(expected, ids[s]) << c.bytes << " " << c.forms[s];
        EXPECT_EQ(connections, modelConsoleServer()->getConnectionCount()) << c.bytes;
        burster.reset();
        subscribers.clear();
        // The next case compares the connection count exactly, so it has to begin at none.
        ASSERT_TRUE(connectionsFallTo(0));
    }
}

// The setter is not subscribed and gets just its setr, while the watcher gets the change as a set
// line.
TEST_P(ModelConsoleServerTest, ServesLinesNotificationsAndJsonRequests)
{
    auto watcher = login();
    auto setter = login();
    EXPECT_EQ(0u, ask(*watcher, "sub " + ServedName).rfind("subr \"" + ServedName + "\"", 0));
    EXPECT_EQ("setr \"" + ServedName + "\" \"Stage Left\"\n", ask(*setter, "set " + ServedName + " \"Stage Left\""));
    EXPECT_EQ("set \"" + ServedName + "\" \"Stage Left\"\n", watcher->readLine());
    const std::string reply = ask(*setter, R"({"method":"ListRegisteredMethods","params":[],"id":"m"})");
    EXPECT_NE(std::string::npos, reply.find(R"("id":"m")")) << reply;
    EXPECT_EQ(2u, modelConsoleServer()->getConnectionCount());
}

TEST_P(ModelConsoleServerTest, ShutsDownWithClientsConnected)
{
    auto watcher = login();
    ask(*watcher, "sub " + ServedName);
    // Never logs in, so shutdown meets a connection at the greeting as well as a subscribed one.
    auto idle = std::make_unique<LoopbackPeer>(modelConsolePort());
    testing::internal::CaptureStdout();
    KstTest::onDispatcher(*dispatcher, [] { shutdownModel(); });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(nullptr, modelConsoleServer());
    EXPECT_TRUE(watcher->closedByServer());
    EXPECT_TRUE(idle->closedByServer());
}

} // namespace
