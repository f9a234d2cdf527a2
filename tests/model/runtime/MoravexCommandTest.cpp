/*
 * Sends JSON requests through the MoravexCommand registry and checks replies, status, progress and
 * the order in which waiting requests run. A request comes with a console, with only its writer's
 * address, or with neither; the first is answered on the console's channel if the fake server
 * holds one, the others in the Result variable, with backquotes for quotes. An idle registry runs
 * a request at once; otherwise it waits until tick has finished the running command and its turn
 * comes. The fixture sets up the shared registry with a device and a console resolver and destroys
 * it after each test.
 */
#include "RuntimeTestSupport.h"

#include "common/MoravexCommand.h"
#include "common/WaitingRequests.h"
#include "console/ConsoleAddress.h"
#include "console/ConsoleManager.h"
#include "console/OutputCause.h"
#include "library/Library.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "parsers/CDesignParser.h"
#include "parsers/CPOParser.h"
#include "parsers/DeviceDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using RuntimeTest::SvHistory;

// The answer to text that does not parse.
const std::string Unreadable = "{\"error\":\"request is not valid JSON\",\"id\":null,\"result\":null}\n";

// One request with the lines expected on its console and the values Command:Status takes in turn;
// either list may be empty.
struct Exchange
{
    const char* request;
    std::vector<std::string> replies;
    std::vector<std::string> statuses;
};

// A node with a configuration object holding the registry's SVs, a console
// the fake server holds and one it does not.
class MoravexCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Kst::initLibrary();
        std::list<Kst::DeviceDesign> designs;
        Kst::CPOParser poParser;
        Kst::CDesignParser(&poParser).parseFile(RuntimeTest::dataDir + "commandNode.xml", designs);
        ASSERT_EQ(designs.size(), 1u);
        designs.front().instantiate(device.getNode());
        device.getNode().setActive(true);
        config = getConfigObject(&device);
        // The history listens from the start because a status such as "Test:InProgress" is
        // replaced within the same call; reading the variable afterwards would show only the last
        // value.
        config->addCallback(&history);
        channel = server.add(console);
        // Without a device a request would only wait, and the resolver is how the registry finds
        // the channel that belongs to a console.
        registry().setDevice(&device);
        registry().setConsoleResolver(server.resolver());
    }
    void TearDown() override
    {
        // The registry is shared by the whole process. Destroying it drops the handlers, bounds
        // and waiting requests of this test, so the next one starts afresh.
        MoravexCommand::destroyInstance();
        Kst::exitLibrary();
    }

    static MoravexCommand& registry() { return MoravexCommand::instance(); }
    // The tests read three variables by number: 104 is the command's status, 105 its progress and
    // 106 its result.
    std::string sv(Kst::UWord id)
    {
        return config->getSv(id, Kst::InternalAddress())->getOxaValue(Kst::InternalAddress(), false).toString();
    }
    // The longest countdown there is, from the test's console; it holds the queue.
    static std::string longTicking()
    {
        return R"({"method":"Ticking","params":[)" + std::to_string(MoravexCommand::MaxTickingCount) + R"(],"id":1})";
    }
    std::vector<std::string> takeLines()
    {
        std::vector<std::string> lines;
        // Swapping empties the channel, so each check sees just the lines that came since the last
        // call.
        lines.swap(channel->lines);
        return lines;
    }
    // One more connection's console, with its way back.
    struct Peer
    {
        Kst::Console* console;
        std::shared_ptr<RuntimeTest::RecordingChannel> channel;
    };
    Peer connect()
    {
        // The console gets an address of its own first; adding it to the server is what makes it a
        // connection rather than a console no server holds.
        Kst::Console* made = unheld();
        return Peer{made, server.add(made)};
    }
    // A console no server holds, as a datagram's.
    Kst::Console* unheld()
    {
        slots.emplace_back();
        return RuntimeTest::fakeConsole(slots.back().value);
    }
    // A line of the console, sent as its user.
    void send(Kst::Console* from, const std::string& line)
    {
        registry().process(from, Kst::ConsoleAddress(from), line);
    }

    Kst::Device device{1, 0, 0x5678, "Box"};
    Kst::OxaObject* config = nullptr;
    SvHistory history;
    RuntimeTest::FakeConsoleServer server;
    // Stand-ins for consoles: only their addresses are used, aligned like a console.
    alignas(alignof(std::max_align_t)) int consoleStorage = 0;
    alignas(alignof(std::max_align_t)) int strayStorage = 0;
    Kst::Console* console = RuntimeTest::fakeConsole(consoleStorage);
    Kst::Console* stray = RuntimeTest::fakeConsole(strayStorage);
    std::shared_ptr<RuntimeTest::RecordingChannel> channel;
    struct alignas(alignof(std::max_align_t)) Slot
    {
        int value = 0;
    };
    // A deque leaves its elements in place when it grows at the end, so the addresses handed out
    // as consoles stay valid and distinct. A vector could move them.
    std::deque<Slot> slots;
};

TEST_F(MoravexCommandTest, ConsoleRequestsAreAnsweredOnTheirConsole)
{
    // A request without an id, or with a null one, runs but gets no reply. An unregistered method
    // shows its own name first and then "InvalidCommand:Error". A request without a params array
    // fails before it starts, so no "InProgress" is seen. The Ticking rows refuse a letter, a
    // fraction and 201, one over the largest count.
    const std::vector<Exchange> exchanges = {
        {R"({"method":"Test","params":[],"id":1})",
         {"{\"error\":null,\"id\":1,\"result\":\"TEST\"}\n"},
         {"Test:InProgress", "Test:Complete"}},
        {R"({"method":"Test","params":[]})", {}, {"Test:InProgress", "Test:Complete"}},
        {R"({"method":"Test","params":[],"id":null})", {}, {"Test:InProgress", "Test:Complete"}},
        {R"({"method":"Foo","params":[],"id":"x"})",
         {"{\"error\":\"Foo is not a valid command\",\"id\":\"x\",\"result\":null}\n"},
         {"Foo:InProgress", "InvalidCommand:Error"}},
        {R"({"method":"Test","id":2})",
         {"{\"error\":\"Test has invalid or missing 'params' array\",\"id\":2,\"result\":null}\n"},
         {"Test:Error"}},
        {R"({"id":[4],"params":{}})",
         {"{\"error\":\"InvalidCommand has invalid or missing 'params' array\",\"id\":[4],\"result\":null}\n"},
         {"InvalidCommand:Error"}},
        {R"({"method":7,"params":[],"id":3})", {"{\"error\":null,\"id\":3,\"result\":null}\n"}, {":Error"}},
        {R"({"method":"Ticking","params":["a"],"id":5})",
         {"{\"error\":\"param should be an int\",\"id\":5,\"result\":null}\n"},
         {"Ticking:InProgress", "Ticking:Error"}},
        {R"({"method":"Ticking","params":[2.5],"id":6})",
         {"{\"error\":\"param should be an int\",\"id\":6,\"result\":null}\n"},
         {"Ticking:InProgress", "Ticking:Error"}},
        {R"({"method":"Ticking","params":[201],"id":9})",
         {"{\"error\":\"param should be at most 200\",\"id\":9,\"result\":null}\n"},
         {"Ticking:InProgress", "Ticking:Error"}},
        // Not a request: dropped whole.
        {R"([{"method":"Test","params":[],"id":1}])", {}, {}},
        // Not JSON: its id unknown, answered without one.
        {R"({"method":"Test","params":[],"id":1)", {Unreadable}, {}},
        {"", {Unreadable}, {}},
    };
    for (const Exchange& exchange : exchanges) {
        history.changes.clear();
        registry().process(console, exchange.request);
        EXPECT_EQ(takeLines(), exchange.replies) << exchange.request;
        EXPECT_EQ(history.of("Command:Status"), exchange.statuses) << exchange.request;
        // A late or second reply would show up after this tick; none of these requests may leave
        // work behind.
        registry().tick(50);
        EXPECT_TRUE(takeLines().empty()) << exchange.request;
    }
}

TEST_F(MoravexCommandTest, ProgressStartsAtZeroAndEndsAtOne)
{
    registry().process(console, R"({"method":"Test","params":[],"id":1})");
    EXPECT_EQ(history.of("Progress"), (std::vector<std::string>{"0", "1"}));
    history.changes.clear();
    registry().process(console, R"({"method":"Nope","params":[],"id":1})");
    // A command that fails stays at 0: progress reaches 1 by completing and not merely by ending.
    EXPECT_EQ(history.of("Progress"), (std::vector<std::string>{"0"}));
}

TEST_F(MoravexCommandTest, RequestsWithoutAConsoleAreAnsweredInResult)
{
    const std::string reply = "{`error`:null,`id`:1,`result`:`TEST`}";
    // A null value is no request; the one sent after it must be answered as if nothing had come
    // before.
    registry().execute(nullptr, Json::Value());
    Json::Value request;
    ASSERT_TRUE(parseJsonText(R"({"method":"Test","params":[],"id":1})", request, false));
    registry().execute(nullptr, request);
    EXPECT_EQ(sv(106), reply);

    // A console no server holds is answered the same way.
    config->setSvValue<Kst::OxaString>(106, "", Kst::InternalAddress());
    // Result was emptied just before, so the same text can only come from this request.
    registry().process(stray, R"({"method":"Test","params":[],"id":1})");
    EXPECT_EQ(sv(106), reply);
    EXPECT_TRUE(takeLines().empty());
}

TEST_F(MoravexCommandTest, TickingCountsDownOneReplyPerTickAndHoldsTheQueue)
{
    // A count of 3 takes three ticks, which reply 3, 2 and 1 with progress 1/3, 2/3 and 1. The
    // last reply leaves out "done":false, which marks the end. The Test behind it runs in the
    // fourth tick and not in the one that ends the countdown.
    registry().process(console, R"({"method":"Ticking","params":[3],"id":7})");
    registry().process(console, R"({"method":"Test","params":[],"id":8})");
    EXPECT_EQ(takeLines(), (std::vector<std::string>{
                               "{\"done\":false,\"error\":null,\"id\":7,\"result\":\"started countdown\"}\n"}));
    EXPECT_EQ(sv(105), "0");
    registry().tick(50);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"{\"done\":false,\"error\":null,\"id\":7,\"result\":3}\n"}));
    EXPECT_EQ(sv(105), "0.333333");
    registry().tick(50);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"{\"done\":false,\"error\":null,\"id\":7,\"result\":2}\n"}));
    EXPECT_EQ(sv(105), "0.666667");
    registry().tick(50);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"{\"error\":null,\"id\":7,\"result\":1}\n"}));
    EXPECT_EQ(sv(105), "1");
    EXPECT_EQ(sv(104), "Ticking:Complete");
    registry().tick(50);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"{\"error\":null,\"id\":8,\"result\":\"TEST\"}\n"}));
    registry().tick(50);
    EXPECT_TRUE(takeLines().empty());
}

TEST_F(MoravexCommandTest, ListsItsMethodsInByteOrder)
{
    const std::string list = R"({"method":"ListRegisteredMethods","params":[],"id":1})";
    registry().process(console, list);
    EXPECT_EQ(takeLines(),
              (std::vector<std::string>{
                  "{\"error\":null,\"id\":1,\"result\":[\"ListRegisteredMethods\",\"Test\",\"Ticking\"]}\n"}));
    // This handler leaves its result alone, which is why the replaced "Test" answers null further
    // down.
    const MoravexCommand::Handler nothing = [](Kst::Console*, const Kst::GlobalAddress&, const Json::Value&,
                                               Json::Value&, Json::Value&) { return 0; };
    registry().registerMethod("load", nothing);
    registry().registerMethod("Apply", nothing);
    // A name registered twice is listed once, and the later handler takes over. In byte order
    // capitals come before small letters, so "load" stands last, behind "Ticking".
    registry().registerMethod("Test", nothing);
    registry().process(console, list);
    EXPECT_EQ(takeLines(),
              (std::vector<std::string>{"{\"error\":null,\"id\":1,\"result\":[\"Apply\",\"ListRegisteredMethods\","
                                        "\"Test\",\"Ticking\",\"load\"]}\n"}));
    registry().process(console, R"({"method":"Test","params":[],"id":2})");
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"{\"error\":null,\"id\":2,\"result\":null}\n"}));
}

TEST_F(MoravexCommandTest, AThrowingHandlerEndsItsCommandAndTheQueueMovesOn)
{
    int runs = 0;
    // The first run asks to go on and the second one throws, so the exception comes out of a tick,
    // when the command already has a partial reply out.
    registry().registerMethod(
        "Boom", [&](Kst::Console*, const Kst::GlobalAddress&, const Json::Value&, Json::Value&, Json::Value& result) {
            if (++runs == 1) {
                result = "working";
                return static_cast<int>(MoravexCommand::InProgress);
            }
            throw std::runtime_error("boom");
        });
    registry().process(console, R"({"method":"Boom","params":[],"id":1})");
    registry().process(console, R"({"method":"Test","params":[],"id":2})");
    EXPECT_EQ(takeLines(),
              (std::vector<std::string>{"{\"done\":false,\"error\":null,\"id\":1,\"result\":\"working\"}\n"}));
    registry().tick(50);
    // The exception's text becomes the error, the result is null and "done" is gone: the command
    // is over. The tick that ends it does not yet start the Test behind it.
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"{\"error\":\"boom\",\"id\":1,\"result\":null}\n"}));
    EXPECT_EQ(sv(104), "Boom:Error");
    registry().tick(50);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"{\"error\":null,\"id\":2,\"result\":\"TEST\"}\n"}));
    EXPECT_EQ(runs, 2);
}

TEST_F(MoravexCommandTest, HandlerStatusesDecideRepliesAndRuns)
{
    int runs = 0;
    Kst::Console* seen = nullptr;
    std::vector<Json::Value> carried;
    // All three runs happen inside one process call. The state is null at first, which asInt reads
    // as 0, and the registry hands it back each time, so it counts 1, 2, 3.
    registry().registerMethod("Steps", [&](Kst::Console* from, const Kst::GlobalAddress&, const Json::Value& params,
                                           Json::Value& state, Json::Value& result) {
        seen = from;
        ++runs;
        state = state.asInt() + 1;
        // Run again at once twice, silently the second time, then report with an unknown status.
        // A run after one that asked to run again at once gets that run's result back.
        carried.push_back(result);
        if (state.asInt() == 1)
            result = "first";
        else
            result = Json::Value();
        if (state.asInt() < 3)
            return static_cast<int>(MoravexCommand::RunAgain);
        result = params[0];
        return 4;
    });
    registry().process(console, R"({"method":"Steps","params":["last"],"id":9})");
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(seen, console);
    // Three runs give two lines: the second run left a null result, and a run that asks to go
    // again with nothing to report sends no reply.
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"{\"done\":false,\"error\":null,\"id\":9,\"result\":\"first\"}\n",
                                                     "{\"error\":null,\"id\":9,\"result\":\"last\"}\n"}));
    EXPECT_EQ(carried, (std::vector<Json::Value>{Json::Value(), "first", Json::Value()}));
    // The unknown status 4 gives a reply without "done", yet the command does not complete. It
    // stays the current one and keeps the queue closed behind it.
    EXPECT_EQ(sv(104), "Steps:InProgress");
    // Still current: a later request waits.
    registry().process(console, R"({"method":"Test","params":[],"id":2})");
    EXPECT_TRUE(takeLines().empty());
}

TEST_F(MoravexCommandTest, ARunAfterATickStartsWithoutAResult)
{
    std::vector<Json::Value> seen;
    registry().registerMethod("Later", [&](Kst::Console*, const Kst::GlobalAddress&, const Json::Value&,
                                           Json::Value& state, Json::Value& result) {
        // The result is noted before it is written. The first run leaves "step" there, but the run
        // in the next tick finds null again; only a run started by RunAgain sees what the one
        // before it left.
        seen.push_back(result);
        result = "step";
        state = state.asInt() + 1;
        return static_cast<int>(state.asInt() < 2 ? MoravexCommand::InProgress : MoravexCommand::Complete);
    });
    registry().process(console, R"({"method":"Later","params":[],"id":1})");
    registry().tick(50);
    EXPECT_EQ(seen, (std::vector<Json::Value>{Json::Value(), Json::Value()}));
}

TEST_F(MoravexCommandTest, ExecuteNowRunsOnlyWhenIdle)
{
    EXPECT_TRUE(registry().isIdle());
    Json::Value test;
    parseJsonText(R"({"method":"Test","params":[],"id":1})", test, false);
    EXPECT_TRUE(registry().executeNow(console, Kst::InternalAddress(), test));
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"{\"error\":null,\"id\":1,\"result\":\"TEST\"}\n"}));
    registry().process(console, R"({"method":"Ticking","params":[2],"id":2})");
    takeLines();
    EXPECT_FALSE(registry().isIdle());
    history.changes.clear();
    test["id"] = 3;
    // While the countdown runs the request is refused with "busy" instead of being queued. The
    // running command's status must not be touched by the refusal, which is why the history was
    // cleared just before.
    EXPECT_FALSE(registry().executeNow(console, Kst::InternalAddress(), test));
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"{\"error\":\"busy\",\"id\":3,\"result\":null}\n"}));
    EXPECT_TRUE(history.of("Command:Status").empty());
    for (int tick = 0; tick < 3; ++tick)
        registry().tick(50);
    takeLines();
    // Not queued: nothing runs after the countdown.
    EXPECT_TRUE(registry().isIdle());
    EXPECT_TRUE(takeLines().empty());
}

TEST_F(MoravexCommandTest, ARequestSubmittedByAHandlerWaitsForTheNextTick)
{
    registry().registerMethod(
        "Chain", [](Kst::Console*, const Kst::GlobalAddress&, const Json::Value&, Json::Value&, Json::Value& result) {
            Json::Value next;
            parseJsonText(R"({"method":"Test","params":[]})", next, false);
            // Chain is still the current command here, so the new request has to be queued and not
            // started inside the handler's call. With no id it gets no reply, and the status alone
            // shows when it ran.
            MoravexCommand::instance().execute(nullptr, next);
            result = "chained";
            return static_cast<int>(MoravexCommand::Complete);
        });
    registry().process(console, R"({"method":"Chain","params":[],"id":1})");
    EXPECT_EQ(sv(104), "Chain:Complete");
    registry().tick(50);
    EXPECT_EQ(sv(104), "Test:Complete");
}

TEST_F(MoravexCommandTest, WithoutADeviceARequestWaitsUntilOneIsSet)
{
    registry().setDevice(nullptr);
    registry().process(console, R"({"method":"Test","params":[],"id":1})");
    // The tick finds no device and leaves the request where it is: neither answered with an error
    // nor lost.
    registry().tick(50);
    EXPECT_TRUE(takeLines().empty());
    registry().setDevice(&device);
    registry().tick(50);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"{\"error\":null,\"id\":1,\"result\":\"TEST\"}\n"}));
}

TEST_F(MoravexCommandTest, ShutdownEndsWhatRunsAndRunsItsRequestToTheEnd)
{
    int storeRuns = 0;
    registry().registerMethod("Store", [&](Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params,
                                           Json::Value&, Json::Value& result) {
        result = params[0];
        // Store asks for two more runs before it completes, so a shutdown that ran it just once,
        // or left the rest to later ticks, would not reach a count of 3.
        return ++storeRuns < 3 ? static_cast<int>(MoravexCommand::InProgress)
                               : static_cast<int>(MoravexCommand::Complete);
    });
    registry().process(console, R"({"method":"Ticking","params":[5],"id":1})");
    registry().process(console, R"({"method":"Test","params":[],"id":2})");
    takeLines();
    Json::Value store;
    ASSERT_TRUE(parseJsonText(R"({"method":"Store","params":["0"],"id":"model_store"})", store, false));
    // This one call ends the countdown, drops the waiting Test and runs the store to its end. The
    // ticks below must therefore find nothing to do and leave the status as it is.
    registry().shutdownWith(store);
    EXPECT_EQ(storeRuns, 3);
    EXPECT_EQ(sv(104), "Store:Complete");
    EXPECT_EQ(sv(106), "{`error`:null,`id`:`model_store`,`result`:`0`}");
    for (int i = 0; i < 6; ++i)
        registry().tick(50);
    EXPECT_TRUE(takeLines().empty());
    EXPECT_EQ(sv(104), "Store:Complete");
}

TEST_F(MoravexCommandTest, ALongTickingLeavesNothingWaitingForAConnectionThatEnded)
{
    registry().process(console, longTicking());
    alignas(alignof(std::max_align_t)) int flooderStorage = 0;
    Kst::Console* flooder = RuntimeTest::fakeConsole(flooderStorage);
    const std::shared_ptr<RuntimeTest::RecordingChannel> flood = server.add(flooder);
    // The flooder fills its whole share. The countdown is not counted, because it runs and does
    // not wait, so together with the console's own request the count is the share plus one.
    for (std::size_t i = 0; i < WaitingRequests::CountPerConnection; ++i)
        registry().process(flooder, R"({"method":"Test","params":[],"id":2})");
    registry().process(console, R"({"method":"Test","params":[],"id":3})");
    EXPECT_EQ(WaitingRequests::CountPerConnection + 1, registry().pendingCount());
    flood->open = false;
    // A single tick both drops what the closed connection had waiting and takes the countdown one
    // step further.
    registry().tick(50);
    EXPECT_EQ(1u, registry().pendingCount());
    EXPECT_TRUE(flood->lines.empty());
    // The countdown goes on, and the open connection's request still waits for it.
    EXPECT_EQ(sv(104), "Ticking:InProgress");
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"{\"done\":false,\"error\":null,\"id\":1,\"result\":"
                                                     "\"started countdown\"}\n",
                                                     "{\"done\":false,\"error\":null,\"id\":1,\"result\":"
                                                         + std::to_string(MoravexCommand::MaxTickingCount) + "}\n"}));
}

TEST_F(MoravexCommandTest, WaitingRequestsAreServedInTurnsByConnection)
{
    // What each token sends while a countdown of connection a runs: a line of connection
    // a, b or c ("a1"), a write into Command by b's console ("B1"), a line of one of two
    // consoles no server holds ("d1", "e1", as datagrams), a request of the model's own
    // ("m1"), a line of the process's own connection ("o1") or its console's write into
    // Command ("O1"), or "." for one tick. Each request is a Mark that notes when it starts.
    struct Case
    {
        const char* what;
        std::vector<std::string> sent;
        std::vector<std::string> started;
    };
    // The countdown belongs to a, so a has had its turn when the next command is chosen. The
    // second case therefore goes round b, c and a, and then round again for what is left: b1, c1,
    // a1, b2, a2.
    const std::vector<Case> cases = {
        {"a connection's waiting requests go behind another's next",
         {"a1", "a2", "a3", "b1"},
         {"b1", "a1", "a2", "a3"}},
        {"each connection takes one turn, in the order they came",
         {"a1", "a2", "b1", "b2", "c1"},
         {"b1", "c1", "a1", "b2", "a2"}},
        {"a connection's writes into Command wait in its turn", {"b1", "B2", "c1"}, {"b1", "c1", "B2"}},
        {"consoles no server holds share one turn", {"d1", "e1", "b1", "b2"}, {"d1", "b1", "e1", "b2"}},
        {"the model's own requests go next after a peer's command, and take turns with the peers'",
         {"a1", "a2", "m1", "m2", "b1"},
         {"m1", "b1", "m2", "a1", "a2"}},
        {"the process's own connection goes next after a peer's command, however many wait",
         {"a1", "a2", "b1", "c1", "o1"},
         {"o1", "b1", "c1", "a1", "a2"}},
        {"the process's own requests and the peers' alternate while both wait",
         {"o1", "o2", "o3", "b1", "c1"},
         {"o1", "b1", "o2", "c1", "o3"}},
        {"the process's own console's writes into Command wait in its turn", {"b1", "O1", "o2"}, {"O1", "b1", "o2"}},
        {"the model's turn and the process's connection take turns among themselves",
         {"m1", "m2", "o1", "b1"},
         {"m1", "b1", "o1", "m2"}},
        {"a request sent between ticks takes its turn behind those that wait", {"b1", ".", ".", "a1"}, {"b1", "a1"}},
    };
    std::vector<std::string> started;
    registry().registerMethod("Mark", [&started](Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params,
                                                 Json::Value&, Json::Value&) {
        started.push_back(params[0].asString());
        return static_cast<int>(MoravexCommand::Complete);
    });
    const Peer a = connect();
    const Peer b = connect();
    const Peer c = connect();
    const Peer own = connect();
    // This flag is what sets the process's own connection apart from a, b and c, which are made
    // the same way.
    own.channel->ownProcess = true;
    const std::map<char, Kst::Console*> consoles = {{'a', a.console}, {'b', b.console}, {'c', c.console},
                                                    {'d', unheld()},  {'e', unheld()},  {'o', own.console}};
    const auto submit = [&](const std::string& token) {
        // The token is both parameter and id, so the list that Mark fills shows the tokens in the
        // order they ran.
        const std::string line = R"({"method":"Mark","params":[")" + token + R"("],"id":")" + token + "\"}";
        switch (token[0]) {
        case '.':
            registry().tick(50);
            break;
        case 'm': {
            Json::Value own;
            ASSERT_TRUE(parseJsonText(line, own, false));
            registry().execute(nullptr, own);
            break;
        }
        case 'B':
            // A null console together with an address makes this a write into Command: it counts
            // for the console at that address but is answered in Result.
            registry().process(nullptr, Kst::ConsoleAddress(b.console), line);
            break;
        case 'O':
            registry().process(nullptr, Kst::ConsoleAddress(own.console), line);
            break;
        default:
            send(consoles.at(token[0]), line);
        }
    };
    for (const Case& test : cases) {
        started.clear();
        // The countdown holds the queue, so that the requests pile up and the turns decide their
        // order. Twelve ticks afterwards are enough: two for the countdown and one for each of at
        // most five requests.
        send(a.console, R"({"method":"Ticking","params":[2],"id":"t"})");
        for (const std::string& token : test.sent)
            submit(token);
        for (int tick = 0; tick < 12; ++tick)
            registry().tick(50);
        EXPECT_EQ(started, test.started) << test.what;
        EXPECT_TRUE(registry().isIdle()) << test.what;
    }
}

TEST_F(MoravexCommandTest, CountdownsQueuedByOneConnectionDelayAnothersRequestsByTheOneThatRuns)
{
    // One countdown runs and as many as may wait wait behind it: minutes of them.
    const Peer ticker = connect();
    // This sends one more than the share: the first countdown starts at once and no longer waits,
    // so the others fill the share exactly and none is refused.
    for (std::size_t i = 0; i <= WaitingRequests::CountPerConnection; ++i)
        send(ticker.console, longTicking());
    EXPECT_EQ(WaitingRequests::CountPerConnection, registry().pendingCount());
    // Another connection asks again and again, and so does the model. Each request waits
    // for one countdown at most, the one running or the one whose turn comes first (its
    // start and its counts), and the model's goes first.
    const int mostTicks = MoravexCommand::MaxTickingCount + 2;
    for (int round = 0; round < 3; ++round) {
        const std::string id = std::to_string(round);
        send(console, R"({"method":"Test","params":[],"id":)" + id + "}");
        Json::Value own;
        ASSERT_TRUE(parseJsonText(R"({"method":"Test","params":[],"id":"own)" + id + "\"}", own, false));
        registry().execute(nullptr, own);
        int ticks = 0;
        // The loop ends at the reply or one tick past the limit, so a request that waits too long
        // fails the check below. At worst a round takes a whole countdown, one tick for the
        // model's request and one for the connection's.
        while (channel->lines.empty() && ticks <= mostTicks) {
            registry().tick(50);
            ++ticks;
        }
        EXPECT_EQ(takeLines(), std::vector<std::string>{"{\"error\":null,\"id\":" + id + ",\"result\":\"TEST\"}\n"})
            << round;
        EXPECT_LE(ticks, mostTicks) << round;
        // This extra tick starts the ticker's next countdown, so each round begins behind one that
        // has all its counts still to go. Result keeps the model's reply meanwhile, as the ticker
        // is answered on its own channel.
        registry().tick(50);
        EXPECT_EQ(sv(106), "{`error`:null,`id`:`own" + id + "`,`result`:`TEST`}") << round;
    }
    // Meanwhile the countdowns went on, one after another, between those requests: one
    // started in the tick after each round.
    EXPECT_EQ(WaitingRequests::CountPerConnection - 3, registry().pendingCount());
}

TEST_F(MoravexCommandTest, TheProcesssOwnRequestsWaitForOneCountdownWhateverPeersQueued)
{
    // A peer on many connections, each with as many countdowns as may wait: minutes of
    // them in every connection's turn.
    constexpr std::size_t PeerConnections = 17;
    const Peer own = connect();
    own.channel->ownProcess = true;
    const Kst::ConsoleAddress ownWriter(own.console);
    struct Case
    {
        // submit sends a request one way, and reply fetches the newest answer from where that way
        // gets it: the channel's last line or the Result variable.
        const char* what;
        std::function<void(const std::string& request)> submit;
        // The reply, once there is one.
        std::function<std::string()> reply;
    };
    const std::vector<Case> cases = {
        {"a line of the process's own connection",
         [&](const std::string& request) { send(own.console, request); },
         [&] { return own.channel->lines.empty() ? std::string() : own.channel->lines.back(); }},
        {"a write into Command by the process's own console",
         [&](const std::string& request) { registry().process(nullptr, ownWriter, request); },
         [&] { return sv(106); }},
        {"a request of the model's own",
         [&](const std::string& request) {
             Json::Value parsed;
             ASSERT_TRUE(parseJsonText(request, parsed, false));
             registry().execute(nullptr, parsed);
         },
         [&] { return sv(106); }},
    };
    // One countdown running, and the start of the next with the request's own run.
    const int mostTicks = MoravexCommand::MaxTickingCount + 2;
    for (const Case& test : cases) {
        std::vector<Peer> peers;
        for (std::size_t c = 0; c < PeerConnections; ++c) {
            peers.push_back(connect());
            for (std::size_t i = 0; i <= WaitingRequests::CountPerConnection; ++i)
                send(peers.back().console, longTicking());
        }
        // The peers must have filled the queue to its overall bound, so that the process's first
        // request arrives when there is no free place and still has to be let in.
        ASSERT_EQ(WaitingRequests::CountInAll, registry().pendingCount()) << test.what;
        // Three in a row: each waits for the countdown running, and between them one
        // peer's countdown runs.
        for (int round = 0; round < 3; ++round) {
            const std::string id = "own" + std::to_string(round);
            test.submit(R"({"method":"Test","params":[],"id":")" + id + "\"}");
            int ticks = 0;
            // Result keeps an old reply until the next one, so the loop looks for the id and not
            // just for some text. The ids start again with each case, but what is left over then
            // ends in 2 and does not match "own0".
            while (test.reply().find(id) == std::string::npos && ticks <= mostTicks) {
                registry().tick(50);
                ++ticks;
            }
            EXPECT_NE(std::string::npos, test.reply().find(id)) << test.what << " " << round;
            EXPECT_LE(ticks, mostTicks) << test.what << " " << round;
        }
        // The peer's connections end: what they queued goes with them.
        for (const Peer& peer : peers)
            peer.channel->open = false;
        // The running countdown ends with its connection, so a few ticks bring the registry to
        // rest. The next case needs it idle, or its first countdown would have to wait and the
        // count of waiting requests would not be the same.
        for (int tick = 0; tick < 3 && !registry().isIdle(); ++tick)
            registry().tick(50);
        EXPECT_TRUE(registry().isIdle()) << test.what;
    }
}

TEST_F(MoravexCommandTest, AFullQueueMakesRoomForAConnectionWithLittleWaiting)
{
    registry().process(console, longTicking());
    takeLines();
    const auto refusal = [](const std::string& bound) {
        return "{\"error\":\"busy: at most " + bound + "\",\"id\":\"f\",\"result\":null}\n";
    };
    const std::string perConnection =
        refusal(std::to_string(WaitingRequests::CountPerConnection) + " requests of one connection may wait");
    const std::string inAll = refusal(std::to_string(WaitingRequests::CountInAll) + " requests may wait");
    // Connections enough to fill the whole queue at their share each, one over the share each.
    const std::size_t floods = WaitingRequests::CountInAll / WaitingRequests::CountPerConnection;
    std::vector<Peer> flooders;
    for (std::size_t c = 0; c < floods; ++c) {
        flooders.push_back(connect());
        // Each flooder sends one more than its share, so just its last request is refused, and
        // together they leave the queue full.
        for (std::size_t i = 0; i <= WaitingRequests::CountPerConnection; ++i)
            registry().process(flooders.back().console, R"({"method":"Test","params":[],"id":"f"})");
        EXPECT_EQ(flooders.back().channel->lines, std::vector<std::string>{perConnection}) << c;
    }
    EXPECT_EQ(WaitingRequests::CountInAll, registry().pendingCount());

    // A write into Command counts for the console that wrote it, and is answered in Result.
    registry().process(nullptr, Kst::ConsoleAddress(flooders[0].console), R"({"method":"Test","params":[],"id":"w"})");
    EXPECT_EQ(sv(106), "{`error`:`busy: at most " + std::to_string(WaitingRequests::CountPerConnection)
                           + " requests of one connection may wait`,`id`:`w`,`result`:null}");

    // A newcomer pushes out the newest requests of those that hold most, until it holds
    // as many as they do; what it sends beyond is refused. Every push-out names the bound.
    const Peer newcomer = connect();
    for (std::size_t i = 0; i < WaitingRequests::CountPerConnection; ++i)
        registry().process(newcomer.console, R"({"method":"Test","params":[],"id":"f"})");
    EXPECT_EQ(WaitingRequests::CountInAll, registry().pendingCount());
    // What each connection holds once the newcomer has caught up. If the bounds were 20 for a
    // connection and 80 in all, 4 flooders would make the share 80 / 5 = 16: the newcomer gets 16
    // places, is refused 4 times, and each flooder loses 4.
    const std::size_t share = WaitingRequests::CountInAll / (floods + 1);
    EXPECT_EQ(newcomer.channel->lines, std::vector<std::string>(WaitingRequests::CountPerConnection - share, inAll));
    std::size_t pushedOut = 0;
    for (std::size_t c = 0; c < floods; ++c) {
        const std::vector<std::string>& lines = flooders[c].channel->lines;
        // The first line is the flooder's own refusal at its share and is no push-out. Where the
        // loss does not divide evenly among the flooders, some lose one request fewer than others.
        const std::size_t lost = lines.size() - 1;
        EXPECT_TRUE(lost == WaitingRequests::CountPerConnection - share
                    || lost + 1 == WaitingRequests::CountPerConnection - share)
            << c << ": " << lost;
        EXPECT_EQ(std::count(lines.begin() + 1, lines.end(), inAll), static_cast<std::ptrdiff_t>(lost)) << c;
        pushedOut += lost;
    }
    // The queue stayed full throughout, so the places the newcomer gained and the requests the
    // flooders lost have to balance.
    EXPECT_EQ(share, pushedOut);

    // The model's own requests always wait.
    Json::Value own;
    ASSERT_TRUE(parseJsonText(R"({"method":"Test","params":[],"id":"own"})", own, false));
    // Sent without a console, this falls under neither bound, and the count goes one past the
    // queue's limit.
    registry().execute(nullptr, own);
    EXPECT_EQ(WaitingRequests::CountInAll + 1, registry().pendingCount());
    EXPECT_EQ(sv(104), "Ticking:InProgress");

    // After the countdown, the newcomer's turn comes behind the model's request and one
    // request of each flooder.
    newcomer.channel->lines.clear();
    int ticks = 0;
    while (newcomer.channel->lines.empty() && ticks < 2 * MoravexCommand::MaxTickingCount) {
        registry().tick(50);
        ++ticks;
    }
    // The whole countdown, one tick for the model's request, one for each flooder and one for the
    // newcomer itself.
    EXPECT_EQ(MoravexCommand::MaxTickingCount + static_cast<int>(floods) + 2, ticks);
    EXPECT_EQ(newcomer.channel->lines, std::vector<std::string>{"{\"error\":null,\"id\":\"f\",\"result\":\"TEST\"}\n"});
}

TEST_F(MoravexCommandTest, ANewConnectionAtAnEndedOnesConsoleStartsWithAnEmptyShare)
{
    const std::string line = R"({"method":"Test","params":[],"id":"n"})";
    const Kst::ConsoleAddress writer(console);
    // The countdown that holds the queue comes from a connection that stays.
    alignas(alignof(std::max_align_t)) int tickerStorage = 0;
    Kst::Console* ticker = RuntimeTest::fakeConsole(tickerStorage);
    server.add(ticker);
    // The ended connection filled its share by lines or by writes into Command.
    for (const bool byWrites : {false, true}) {
        registry().process(ticker, longTicking());
        for (std::size_t i = 0; i < WaitingRequests::CountPerConnection; ++i) {
            if (byWrites)
                registry().process(nullptr, writer, line);
            else
                registry().process(console, line);
        }
        channel->open = false;
        // The next connection gets the same console, before a tick drops what waits.
        channel = server.add(console);
        // The console is the same as before, but the channel behind it is new. Were shares counted
        // by the console alone, these two would be refused; instead they wait beside the old ones,
        // which stay until the next tick, hence the share plus 2.
        registry().process(console, line);
        registry().process(nullptr, writer, line);
        EXPECT_EQ(WaitingRequests::CountPerConnection + 2, registry().pendingCount()) << byWrites;
        EXPECT_TRUE(takeLines().empty()) << byWrites;
        EXPECT_EQ(sv(104), "Ticking:InProgress") << byWrites;
        registry().tick(50);
        EXPECT_EQ(2u, registry().pendingCount()) << byWrites;
        Json::Value store;
        ASSERT_TRUE(parseJsonText(R"({"method":"Test","params":[]})", store, false));
        // Shutting down ends the long countdown without ticking through it, and its request has no
        // id, so it brings no reply. The device is then set again so that the second pass finds a
        // registry that runs requests.
        registry().shutdownWith(store);
        registry().setDevice(&device);
        takeLines();
    }
}

TEST_F(MoravexCommandTest, WritesIntoCommandWaitOnlyWhileTheirConnectionLasts)
{
    registry().process(console, R"({"method":"Ticking","params":[2],"id":1})");
    const Kst::ConsoleAddress writer(console);
    const Kst::ConsoleAddress unheld(stray);
    // Both writes are answered in Result, so the id tells which one ran. The first writer is held
    // by the server, and its end can be noticed; the second has no connection that could end.
    registry().process(nullptr, writer, R"({"method":"Test","params":[],"id":"w"})");
    registry().process(nullptr, unheld, R"({"method":"Test","params":[],"id":"u"})");
    EXPECT_EQ(2u, registry().pendingCount());
    channel->open = false;
    for (int tick = 0; tick < 4; ++tick)
        registry().tick(50);
    // The ended connection's write never ran; the one no server holds did, answered in Result.
    EXPECT_TRUE(registry().isIdle());
    EXPECT_EQ(sv(106), "{`error`:null,`id`:`u`,`result`:`TEST`}");
    // The history would also show a reply that a later one replaced, which reading the variable
    // alone would miss.
    EXPECT_EQ(history.of("Result"), (std::vector<std::string>{"{`error`:null,`id`:`u`,`result`:`TEST`}"}));
}

TEST_F(MoravexCommandTest, TextThatDoesNotParseIsAnsweredAtOnceBehindARunningCommand)
{
    registry().process(console, longTicking());
    takeLines();
    // Its brackets balance, so the text built from this is refused for being 1100 levels deep and
    // not for a missing end.
    const std::string nested = std::string(1100, '[') + std::string(1100, ']');
    const std::vector<std::string> texts = {
        R"({"id":"a","method":)",
        R"({"method":"Test","params":)" + nested + R"(,"id":"b"})",
        "{",
    };
    const Kst::ConsoleAddress writer(console);
    for (const std::string& text : texts) {
        // A line is answered on its console, a write into Command in Result.
        registry().process(console, text);
        EXPECT_EQ(takeLines(), std::vector<std::string>{Unreadable}) << text;
        history.changes.clear();
        registry().process(nullptr, writer, text);
        // The reply in Result is the same text without its closing newline and with backquotes for
        // the quotes.
        std::string inResult = Unreadable.substr(0, Unreadable.size() - 1);
        quotesToBackquotes(inResult);
        EXPECT_EQ(history.of("Result"), std::vector<std::string>{inResult}) << text;
    }
    // The errors were given without passing through the queue: nothing waits, and the countdown's
    // status has not been overwritten.
    EXPECT_EQ(0u, registry().pendingCount());
    EXPECT_EQ(sv(104), "Ticking:InProgress");
}

TEST_F(MoravexCommandTest, WaitingRequestsStayWithinTheByteBoundsAndLeaveWithTheirConnections)
{
    // About 20 KiB a request: three fit one connection's bytes, ten all of them.
    constexpr std::size_t Padding = 20 * 1024;
    // Ids of four digits: every request has the same size.
    const auto request = [](int n) {
        return R"({"method":"Test","params":[")" + std::string(Padding, 'p') + R"("],"id":)" + std::to_string(1000 + n)
               + "}";
    };
    const std::size_t size = request(0).size();
    // The extra half request puts each bound between two whole ones: three requests fit into 3.5
    // sizes and a fourth does not, and ten fit into 10.5 but not eleven. So the bytes decide here
    // and not the counts.
    const std::size_t perConnection = 3 * size + size / 2;
    const std::size_t inAll = 10 * size + size / 2;
    registry().setPendingByteBounds(perConnection, inAll);
    registry().process(console, longTicking());
    takeLines();
    const std::string overShare =
        "busy: at most " + std::to_string(perConnection) + " bytes of requests of one connection may wait";
    const std::string overAll = "busy: at most " + std::to_string(inAll) + " bytes of requests may wait";

    std::vector<Kst::Console*> consoles;
    std::vector<std::shared_ptr<RuntimeTest::RecordingChannel>> channels;
    for (int c = 0; c < 3; ++c) {
        const Peer peer = connect();
        consoles.push_back(peer.console);
        channels.push_back(peer.channel);
    }
    // Two consoles no server holds, as two datagrams: they share one connection's bounds.
    Kst::Console* otherStray = unheld();
    struct Sender
    {
        const char* how;
        std::function<void(int)> send;
        // The reply to the last request sent, as it came.
        std::function<std::string()> reply;
    };
    const auto onLine = [&](std::size_t c) {
        // c is captured by copy because these functions are called after onLine has returned; the
        // lists and the request builder live as long as the test and are captured by reference.
        return Sender{"line", [&, c](int n) { registry().process(consoles[c], request(n)); },
                      [&, c] { return channels[c]->lines.empty() ? std::string() : channels[c]->lines.back(); }};
    };
    const auto byWrite = [&](Kst::Console* writer, const char* how) {
        return Sender{how, [&, writer](int n) { registry().process(nullptr, Kst::ConsoleAddress(writer), request(n)); },
                      [&] { return sv(106); }};
    };
    const std::vector<Sender> senders = {onLine(0), byWrite(consoles[1], "write into Command"),
                                         byWrite(stray, "datagram")};
    int n = 0;
    for (const Sender& sender : senders) {
        // Of the four requests three find room and the last is refused. The three senders
        // therefore leave nine waiting, one short of the ten that fit in all.
        const std::size_t before = registry().pendingCount();
        for (int i = 0; i < 4; ++i)
            sender.send(++n);
        EXPECT_EQ(before + 3, registry().pendingCount()) << sender.how;
        EXPECT_NE(std::string::npos, sender.reply().find(overShare)) << sender.how << ": " << sender.reply();
    }
    // Another sender without a connection finds the datagrams' share full.
    byWrite(otherStray, "second datagram").send(++n);
    EXPECT_NE(std::string::npos, sv(106).find(overShare)) << sv(106);
    // A fourth connection gets one place before the queue's bytes are full, and one more
    // that the first connection's newest request makes: then it holds what the others do.
    const Sender fourth = onLine(2);
    // The first request takes the tenth place. The second finds the bytes used up and pushes out
    // the newest of the first connection, which drops from three to two, as many as the fourth now
    // has. A third would put it ahead of that and is refused.
    fourth.send(++n);
    fourth.send(++n);
    EXPECT_EQ(std::string::npos, fourth.reply().find("busy")) << fourth.reply();
    EXPECT_NE(std::string::npos, senders[0].reply().find(overAll)) << senders[0].reply();
    fourth.send(++n);
    EXPECT_NE(std::string::npos, fourth.reply().find(overAll)) << fourth.reply();
    EXPECT_EQ(10u, registry().pendingCount());
    // Count and bytes must stay in step through refusals and push-outs: a dropped request has to
    // give back exactly the bytes it was charged.
    EXPECT_EQ(10 * size, registry().pendingBytes());

    // The connections leave; the datagrams' requests wait on behind the countdown.
    for (const std::size_t c : {0, 1, 2})
        channels[c]->open = false;
    // Of the ten, the tick drops the seven that belong to closed connections. The datagrams' three
    // have no connection to end with.
    registry().tick(50);
    EXPECT_EQ(3u, registry().pendingCount());
    EXPECT_EQ(3 * size, registry().pendingBytes());
    // Their share is one connection's count as well as its bytes.
    registry().setPendingByteBounds(WaitingRequests::BytesPerConnection, WaitingRequests::BytesInAll);
    // Three of the share are in use, so starting at 3 and going up to the bound sends one more
    // than still fits. The last one is refused and leaves its reply in Result.
    for (std::size_t i = 3; i <= WaitingRequests::CountPerConnection; ++i)
        registry().process(otherStray, Kst::ConsoleAddress(otherStray), R"({"method":"Test","params":[],"id":"d"})");
    EXPECT_EQ(WaitingRequests::CountPerConnection, registry().pendingCount());
    EXPECT_EQ(sv(106), "{`error`:`busy: at most " + std::to_string(WaitingRequests::CountPerConnection)
                           + " requests of one connection may wait`,`id`:`d`,`result`:null}");
}

TEST_F(MoravexCommandTest, ATickingEndsWithTheConnectionThatSentIt)
{
    alignas(alignof(std::max_align_t)) int tickerStorage = 0;
    Kst::Console* ticker = RuntimeTest::fakeConsole(tickerStorage);
    for (const bool byWrite : {false, true}) {
        // The console is used again in the second pass, but with a new channel, as the first pass
        // closed the old one.
        const std::shared_ptr<RuntimeTest::RecordingChannel> tickerChannel = server.add(ticker);
        if (byWrite)
            registry().process(nullptr, Kst::ConsoleAddress(ticker), longTicking());
        else
            registry().process(ticker, longTicking());
        registry().process(console, R"({"method":"Test","params":[],"id":2})");
        registry().tick(50);
        EXPECT_EQ(sv(104), "Ticking:InProgress") << byWrite;
        EXPECT_TRUE(takeLines().empty()) << byWrite;
        tickerChannel->open = false;
        // Noted before the tick, so that the check below can tell that the ended countdown added
        // no line to its closed channel.
        const std::size_t countdown = tickerChannel->lines.size();
        // This one tick ends the countdown with "Ticking:Error" and also runs the Test, unlike a
        // countdown that completes, after which the next command waits for another tick.
        registry().tick(50);
        // It ends unanswered, and what waited behind it runs.
        EXPECT_EQ(history.of("Command:Status").back(), "Test:Complete") << byWrite;
        EXPECT_NE(std::find(history.changes.begin(), history.changes.end(), "Command:Status=Ticking:Error"),
                  history.changes.end())
            << byWrite;
        EXPECT_EQ(takeLines(), (std::vector<std::string>{"{\"error\":null,\"id\":2,\"result\":\"TEST\"}\n"}))
            << byWrite;
        EXPECT_EQ(countdown, tickerChannel->lines.size()) << byWrite;
        EXPECT_TRUE(registry().isIdle()) << byWrite;
        history.changes.clear();
    }
}

TEST_F(MoravexCommandTest, AConnectionWhoseOutputWaitsStartsNothingNewAndOthersGoFirst)
{
    alignas(alignof(std::max_align_t)) int pacedStorage = 0;
    Kst::Console* paced = RuntimeTest::fakeConsole(pacedStorage);
    const std::shared_ptr<RuntimeTest::RecordingChannel> pacedChannel = server.add(paced);
    std::vector<Kst::OutputCause*> causes;
    registry().registerMethod("Whose", [&causes](Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params,
                                                 Json::Value&, Json::Value& result) {
        // Notes whose output account is current while the handler runs; it should be that of the
        // connection the request came from, be it a line or a write into Command.
        causes.push_back(Kst::OutputCause::current());
        result = params[0];
        return static_cast<int>(MoravexCommand::Complete);
    });
    const auto whose = [](const char* id) {
        return std::string(R"({"method":"Whose","params":[")") + id + R"("],"id":")" + id + "\"}";
    };
    registry().process(console, R"({"method":"Ticking","params":[1],"id":1})");
    registry().process(paced, whose("p1"));
    registry().process(nullptr, Kst::ConsoleAddress(paced), whose("p2"));
    registry().process(console, whose("c"));
    pacedChannel->output.add(Kst::ConsoleManager::MakerWaitsAtBytes);
    // The first tick ends the countdown of 1 and the second runs "c". The other two must start
    // nothing, although "p1" and "p2" still wait: they came before "c" but belong to the
    // connection whose output has not gone out.
    for (int tick = 0; tick < 4; ++tick)
        registry().tick(50);
    EXPECT_EQ(2u, registry().pendingCount());
    EXPECT_EQ(causes, std::vector<Kst::OutputCause*>{&channel->output});
    EXPECT_TRUE(pacedChannel->lines.empty());
    // Once what it made has been sent, its requests run in their order, as its own.
    pacedChannel->output.release(1);
    // Releasing a single byte takes the connection below the mark at which it has to wait, and its
    // two requests then run, one in each tick.
    for (int tick = 0; tick < 2; ++tick)
        registry().tick(50);
    EXPECT_EQ(causes, (std::vector<Kst::OutputCause*>{&channel->output, &pacedChannel->output, &pacedChannel->output}));
    EXPECT_EQ(pacedChannel->lines, std::vector<std::string>{"{\"error\":null,\"id\":\"p1\",\"result\":\"p1\"}\n"});
    EXPECT_EQ(sv(106), "{`error`:null,`id`:`p2`,`result`:`p2`}");
}

TEST_F(MoravexCommandTest, AReplyIntoResultWaitsForRoomAndHoldsTheQueue)
{
    bool room = false;
    // The registry asks this function whether a reply may be put into Result. It reads room by
    // reference, so changing the variable below changes the next answer.
    registry().setOutputRoom([&room] { return room; });
    const Kst::ConsoleAddress writer(console);
    const auto test = [](const char* id) { return std::string(R"({"method":"Test","params":[],"id":")") + id + "\"}"; };
    const auto answer = [](const char* id) { return std::string("{`error`:null,`id`:`") + id + "`,`result`:`TEST`}"; };
    registry().process(nullptr, writer, test("a"));
    registry().process(nullptr, writer, test("b"));
    // Test has run, but its reply has no room, so it stays the current command: the status remains
    // "InProgress" and "b" goes on waiting behind it.
    registry().tick(50);
    EXPECT_TRUE(history.of("Result").empty());
    EXPECT_EQ(sv(104), "Test:InProgress");
    EXPECT_EQ(1u, registry().pendingCount());
    // An error said at once does not wait.
    registry().process(nullptr, writer, R"({"method":)");
    EXPECT_EQ(history.of("Result"),
              std::vector<std::string>{"{`error`:`request is not valid JSON`,`id`:null,`result`:null}"});
    history.changes.clear();
    room = true;
    // The held reply goes out in this tick and completes the first command; "b" starts only in the
    // next one.
    registry().tick(50);
    EXPECT_EQ(history.of("Result"), std::vector<std::string>{answer("a")});
    EXPECT_EQ(sv(104), "Test:Complete");
    registry().tick(50);
    EXPECT_EQ(history.of("Result"), (std::vector<std::string>{answer("a"), answer("b")}));
    // The held reply of a connection that has ended goes nowhere.
    room = false;
    // The registry is idle, so this runs at once and its reply is held. After the writer's
    // connection has ended, the command still completes and frees the queue, but Result is left as
    // it was.
    registry().process(nullptr, writer, test("d"));
    channel->open = false;
    registry().tick(50);
    EXPECT_EQ(history.of("Result"), (std::vector<std::string>{answer("a"), answer("b")}));
    EXPECT_EQ(sv(104), "Test:Complete");
    EXPECT_TRUE(registry().isIdle());
}

TEST_F(MoravexCommandTest, AResultOverItsBoundIsAnErrorThatGivesItsSize)
{
    struct Case
    {
        std::size_t size;
        bool written;
        bool whole;
    };
    std::size_t size = 0;
    bool written = false;
    // The handler reads size and written by reference, so each case below sets them and the same
    // request gives a result of another length or kind.
    registry().registerMethod(
        "Big", [&](Kst::Console*, const Kst::GlobalAddress&, const Json::Value&, Json::Value&, Json::Value& result) {
            std::string text(size, 'r');
            // setWrittenResult takes text that is JSON already, so the quotes are put on by hand.
            // Both ways must come to the same size, since the quotes are part of the wrapping
            // counted below.
            if (written)
                MoravexCommand::instance().setWrittenResult("\"" + text + "\"");
            else
                result = text;
            return static_cast<int>(MoravexCommand::Complete);
        });
    // The reply around a result of n letters: {`error`:null,`id`:1,`result`:`...`}.
    const std::size_t wrapping = std::string("{`error`:null,`id`:1,`result`:``}").size();
    // The longest run of letters that fits: with the wrapping around it the reply is exactly
    // MaxResultBytes long, and one letter more turns it into the error.
    const std::size_t fits = MoravexCommand::MaxResultBytes - wrapping;
    const std::vector<Case> cases = {
        {fits, false, true},
        {fits, true, true},
        {fits + 1, false, false},
        {fits + 1, true, false},
        {17 * 1024 * 1024, true, false},
    };
    Json::Value request;
    ASSERT_TRUE(parseJsonText(R"({"method":"Big","params":[],"id":1})", request, false));
    for (const Case& c : cases) {
        size = c.size;
        written = c.written;
        registry().execute(nullptr, request);
        const std::string result = sv(106);
        if (c.whole) {
            EXPECT_EQ(result.size(), MoravexCommand::MaxResultBytes) << c.size;
            EXPECT_EQ(sv(104), "Big:Complete");
        } else {
            // The size named is that of the whole reply, wrapping included: for fits + 1 letters
            // it is MaxResultBytes + 1.
            EXPECT_EQ(result, "{`error`:`reply of " + std::to_string(c.size + wrapping) + " bytes is over the "
                                  + std::to_string(MoravexCommand::MaxResultBytes)
                                  + " bytes Result takes`,`id`:1,`result`:null}")
                << c.size;
            EXPECT_EQ(sv(104), "Big:Error");
        }
    }
}

TEST(JsonTextTest, BackQuotesStandForDoubleQuotes)
{
    std::string text = R"({"a":"b`c"})";
    quotesToBackquotes(text);
    EXPECT_EQ(text, "{`a`:`b`c`}");
    // The way back is not exact: the backquote that stood inside the value becomes a double quote
    // too, and the text is no longer the JSON it started as.
    backquotesToQuotes(text);
    EXPECT_EQ(text, R"({"a":"b"c"})");

    Json::Value value;
    // With true as the last argument backquotes are read as quotes; the trailing comment in the
    // text is accepted as well.
    EXPECT_TRUE(parseJsonText("{`name`: [1, 2.5, `x`] // note\n}", value, true));
    std::string written;
    writeJsonText(value, written, false);
    EXPECT_EQ(written, R"({"name":[1,2.5,"x"]})");
    // The second write has to replace what the string held, not add to it, as the expected text
    // has nothing in front.
    writeJsonText(value, written, true);
    EXPECT_EQ(written, "{`name`:[1,2.5,`x`]}");
}

TEST(JsonTextTest, TextThatDoesNotParseGivesNull)
{
    // It starts as a number, so a null afterwards shows that the failed parse cleared it and did
    // not just leave it alone.
    Json::Value value(5);
    // With false as the last argument backquotes are not quotes, so the second text fails although
    // the test above reads its like. The others break off, are empty or hold half a word.
    for (const char* text : {R"({"method":"Test","params":[)", "{`a`:1}", "", "nul"}) {
        EXPECT_FALSE(parseJsonText(text, value, false)) << text;
        EXPECT_TRUE(value.isNull()) << text;
    }
}

TEST(JsonTextTest, NoDeviceNoConfigObject)
{
    try {
        getConfigObject(nullptr);
        FAIL() << "no failure";
    } catch (const std::runtime_error& error) {
        // The message is compared too, so that another failure of the same type does not pass for
        // this one.
        EXPECT_STREQ(error.what(), "device is NULL");
    }
}

} // namespace
