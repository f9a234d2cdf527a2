// Waiting requests are served in turns: the turn that has waited longest goes next,
// the one just served goes behind the others, a held-back turn keeps its place, and a
// turn's requests keep their order. The process's own turns and the peers' take turns
// with each other. The bounds in all make room for a turn that holds little by pushing
// out the newest requests of the turn that holds most.

#include "common/WaitingRequests.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct NamedRequest : WaitingRequests::Entry
{
    explicit NamedRequest(std::string text)
        : name(std::move(text))
    {
    }
    std::string name;
};

// Turns stand for connections by address only.
const char connectionA = 0;
const char connectionB = 0;
const char connectionC = 0;
const char connectionD = 0;
const char manyConnections[WaitingRequests::CountInAll + 1] = {};

class WaitingRequestsTest : public ::testing::Test
{
protected:
    // Waits or is refused; the names of the requests sent away, the reason after each.
    std::vector<std::string> add(const char& turn, const std::string& name, std::size_t bytes = 1,
                                 bool ownProcess = false)
    {
        const WaitingRequests::Admission admission =
            queue.add(std::make_shared<NamedRequest>(name), &turn, bytes, ownProcess);
        std::vector<std::string> refused;
        for (const WaitingRequests::Refusal& refusal : admission.refused) {
            refused.push_back(static_cast<const NamedRequest&>(*refusal.entry).name);
            refused.push_back(refusal.reason);
        }
        EXPECT_EQ(admission.waits, refused.empty() || refused.front() != name) << name;
        return refused;
    }
    // The next request's name, passing over the held-back names' turns; "" for none.
    std::string take()
    {
        const WaitingRequests::EntryPtr next = queue.takeNext([this](const WaitingRequests::Entry& entry) {
            return heldBack.count(static_cast<const NamedRequest&>(entry).name.substr(0, 1)) != 0;
        });
        return next ? static_cast<const NamedRequest&>(*next).name : std::string();
    }

    WaitingRequests queue;
    // First letters of the names whose turn is held back.
    std::set<std::string> heldBack;
};

TEST_F(WaitingRequestsTest, TurnsComeInTheOrderTheyCameAndAHeldBackTurnKeepsItsPlace)
{
    add(connectionA, "a1");
    add(connectionA, "a2");
    add(connectionB, "b1");
    add(connectionB, "b2");
    add(connectionC, "c1");
    EXPECT_EQ(5u, queue.count());
    EXPECT_EQ("a1", take());
    // While a1 runs, more of its connection's arrive: they wait behind the others.
    add(connectionA, "a3");
    heldBack = {"b"};
    EXPECT_EQ("c1", take());
    heldBack.clear();
    EXPECT_EQ("b1", take());
    EXPECT_EQ("a2", take());
    EXPECT_EQ("b2", take());
    EXPECT_EQ("a3", take());
    EXPECT_EQ("", take());
    // With every turn held back nothing starts, and nothing is lost.
    add(connectionB, "b3");
    heldBack = {"b"};
    EXPECT_EQ("", take());
    heldBack.clear();
    EXPECT_EQ("b3", take());
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(0u, queue.count());
    EXPECT_EQ(0u, queue.bytes());

    // A request started at once had its turn: the next of its connection waits behind another's.
    queue.startedAtOnce(&connectionA);
    add(connectionA, "a4");
    add(connectionB, "b4");
    EXPECT_EQ("b4", take());
    EXPECT_EQ("a4", take());
}

TEST_F(WaitingRequestsTest, TheProcesssTurnsAndThePeersTakeTurnsWhileBothWait)
{
    // Requests of peers' connections ("a1", "b1"), of the process's own connections
    // ("p1", "q1") and of the model ("m1"), sent while a command of the first turn runs.
    struct Case
    {
        const char* what;
        const char& running;
        bool runningOwn;
        std::vector<std::string> sent;
        std::vector<std::string> taken;
    };
    const std::vector<Case> cases = {
        {"after a peer's command the process's request goes next, however many peers wait",
         connectionA,
         false,
         {"a1", "a2", "a3", "b1", "b2", "p1"},
         {"p1", "b1", "a1", "b2", "a2", "a3"}},
        {"while both wait they alternate", connectionA, false, {"p1", "p2", "p3", "b1", "b2"}, {"p1", "b1", "p2", "b2", "p3"}},
        {"after the process's command a peer's goes next", connectionC, true, {"p1", "b1", "b2"}, {"b1", "p1", "b2"}},
        {"the model's turn and the process's connections take turns among themselves",
         connectionA,
         false,
         {"m1", "m2", "p1", "q1", "b1"},
         {"m1", "b1", "p1", "q1", "m2"}},
    };
    for (const Case& test : cases) {
        queue.clear();
        queue.startedAtOnce(&test.running, test.runningOwn);
        for (const std::string& name : test.sent) {
            switch (name[0]) {
            case 'm':
                queue.addOwn(std::make_shared<NamedRequest>(name));
                break;
            case 'p':
                add(connectionC, name, 1, true);
                break;
            case 'q':
                add(connectionD, name, 1, true);
                break;
            default:
                add(name[0] == 'a' ? connectionA : connectionB, name);
            }
        }
        std::vector<std::string> taken;
        for (std::string next = take(); !next.empty(); next = take())
            taken.push_back(next);
        EXPECT_EQ(taken, test.taken) << test.what;
    }
    // A turn of the process that is held back lets the peers go, and keeps its place.
    queue.startedAtOnce(&connectionA, false);
    add(connectionC, "p1", 1, true);
    add(connectionB, "b1");
    add(connectionB, "b2");
    heldBack = {"p"};
    EXPECT_EQ("b1", take());
    heldBack.clear();
    EXPECT_EQ("p1", take());
    EXPECT_EQ("b2", take());
}

TEST_F(WaitingRequestsTest, TheBytesInAllMakeRoomFromTheTurnThatHoldsMost)
{
    queue.setByteBounds(100, 250);
    const std::string perConnection = "busy: at most 100 bytes of requests of one connection may wait";
    const std::string inAll = "busy: at most 250 bytes of requests may wait";
    for (const char* name : {"a1", "a2", "a3", "a4"})
        add(connectionA, name, 25);
    add(connectionB, "b1", 50);
    add(connectionB, "b2", 50);
    add(connectionC, "c1", 40);
    EXPECT_EQ(240u, queue.bytes());
    struct Step
    {
        const char* name;
        std::size_t bytes;
        std::vector<std::string> refused;
    };
    const std::vector<Step> steps = {
        // Of two that hold most, the one that came first gives its newest.
        {"d1", 30, {"a4", inAll}},
        {"d2", 30, {"b2", inAll}},
        {"d3", 60, {"d3", perConnection}},
        // Nobody holds more than d's would: nothing goes for it.
        {"d4", 40, {"d4", inAll}},
    };
    for (const Step& step : steps)
        EXPECT_EQ(add(connectionD, step.name, step.bytes), step.refused) << step.name;
    EXPECT_EQ(225u, queue.bytes());
    EXPECT_EQ(7u, queue.count());
}

TEST_F(WaitingRequestsTest, EachBoundIsNamedWhenItRefuses)
{
    for (std::size_t i = 0; i < WaitingRequests::CountPerConnection; ++i)
        add(connectionA, "a");
    EXPECT_EQ(add(connectionA, "a"),
              (std::vector<std::string>{"a", "busy: at most 64 requests of one connection may wait"}));
    queue.clear();
    // The process's own connections have the same bounds.
    for (std::size_t i = 0; i < WaitingRequests::CountPerConnection; ++i)
        add(connectionB, "p", 1, true);
    EXPECT_EQ(add(connectionB, "p", 1, true),
              (std::vector<std::string>{"p", "busy: at most 64 requests of one connection may wait"}));
    queue.clear();
    // A full queue of connections that hold one each has no room for one more.
    for (std::size_t c = 0; c < WaitingRequests::CountInAll; ++c)
        add(manyConnections[c], "x");
    EXPECT_EQ(add(manyConnections[WaitingRequests::CountInAll], "n"),
              (std::vector<std::string>{"n", "busy: at most 1024 requests may wait"}));
    // The model's own requests are no connection's: they always wait.
    queue.addOwn(std::make_shared<NamedRequest>("m"));
    EXPECT_EQ(WaitingRequests::CountInAll + 1, queue.count());
    queue.clear();
    queue.setByteBounds(10, 20);
    add(connectionA, "a", 10);
    add(connectionB, "b", 10);
    EXPECT_EQ(add(connectionA, "a", 1),
              (std::vector<std::string>{"a", "busy: at most 10 bytes of requests of one connection may wait"}));
    EXPECT_EQ(add(connectionC, "c", 10),
              (std::vector<std::string>{"c", "busy: at most 20 bytes of requests may wait"}));
    EXPECT_EQ(2u, queue.count());
}

TEST_F(WaitingRequestsTest, DroppedRequestsGiveBackTheirBytesAndTheirTurns)
{
    add(connectionA, "a1", 10);
    add(connectionB, "b1", 20);
    add(connectionA, "a2", 30);
    queue.addOwn(std::make_shared<NamedRequest>("m1"));
    EXPECT_EQ(60u, queue.bytes());
    EXPECT_EQ(20u, queue.dropIf([](const WaitingRequests::Entry& entry) {
        const std::string& name = static_cast<const NamedRequest&>(entry).name;
        return name == "b1" || name == "m1";
    }));
    EXPECT_EQ(2u, queue.count());
    EXPECT_EQ(40u, queue.bytes());
    EXPECT_EQ("a1", take());
    EXPECT_EQ("a2", take());
    EXPECT_EQ("", take());
    add(connectionB, "b2", 5);
    EXPECT_EQ(5u, queue.clear());
    EXPECT_TRUE(queue.empty());
}

} // namespace
