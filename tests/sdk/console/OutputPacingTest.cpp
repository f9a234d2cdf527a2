#include "console/OutputCause.h"
#include "console/OutputRoom.h"
#include "console/UnsentOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace Kst;

namespace {

using Level = OutputRoom::Level;
using PacingClock = UnsentOutput::Clock;

// Small marks, so that a few bytes cross them.
constexpr std::size_t LinesMark = 100;
constexpr std::size_t ResultMark = 60;
const std::chrono::milliseconds StallTime(1000);

// A maker that counts how often it was woken.
struct CountedMaker
{
    CountedMaker()
    {
        cause->setWake([this] { ++wakes; });
    }
    std::shared_ptr<OutputCause> cause = std::make_shared<OutputCause>();
    std::atomic<int> wakes{0};
};

// One connection's unsent output as its owner drives it: each call under its lock, what
// it leaves run after.
class PacedQueue
{
public:
    explicit PacedQueue(OutputRoom& room)
        : m_unsent(room)
    {
    }
    void add(std::size_t bytes, const std::shared_ptr<OutputCause>& maker, PacingClock::time_point now,
             bool held = false)
    {
        UnsentOutput::Settled settled;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_unsent.add(bytes, maker, held, now, settled);
        }
        settled.run();
    }
    void sent(std::size_t bytes, PacingClock::time_point now)
    {
        UnsentOutput::Settled settled;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_unsent.sent(bytes, now, settled);
        }
        settled.run();
    }
    void moved(PacingClock::time_point now)
    {
        UnsentOutput::Settled settled;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_unsent.moved(now, settled);
        }
        settled.run();
    }
    void check(PacingClock::time_point now)
    {
        UnsentOutput::Settled settled;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_unsent.checkMoving(now, StallTime, settled);
        }
        settled.run();
    }
    void close()
    {
        UnsentOutput::Settled settled;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_unsent.close(settled);
        }
        settled.run();
    }
    void releaseHeld()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_unsent.releaseHeld();
    }
    Level level() const { return m_unsent.level(); }
    bool isMoving()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_unsent.isMoving();
    }

private:
    std::mutex m_mutex;
    UnsentOutput m_unsent;
};

TEST(OutputRoomTest, ResultRepliesAndOtherConnectionsLinesWaitEachAtItsMark)
{
    struct Case
    {
        std::size_t unsent;
        Level level;
        bool resultFits;
        // For a line of another connection, and of the full connection itself.
        bool othersLineRuns;
        bool ownLineRuns;
    };
    const std::vector<Case> cases = {
        {0, Level::Low, true, true, true},
        {ResultMark, Level::Low, true, true, true},
        {ResultMark + 1, Level::OverResultMark, false, true, true},
        {LinesMark, Level::OverResultMark, false, true, true},
        {LinesMark + 1, Level::OverLinesMark, false, false, true},
    };
    for (const Case& c : cases) {
        OutputRoom room(LinesMark, ResultMark);
        PacedQueue queue(room);
        const auto now = PacingClock::now();
        queue.add(c.unsent, nullptr, now);
        EXPECT_EQ(c.level, queue.level()) << c.unsent;
        EXPECT_EQ(c.resultFits, room.resultFits()) << c.unsent;
        int woken = 0;
        EXPECT_EQ(c.othersLineRuns, room.lineMayRun(Level::Low, &woken, [&woken] { ++woken; })) << c.unsent;
        EXPECT_EQ(c.ownLineRuns, room.lineMayRun(queue.level(), &queue, [] {})) << c.unsent;
        // Once it went, everything may go and whoever waited has its turn, once.
        queue.sent(c.unsent, now);
        EXPECT_EQ(Level::Low, queue.level());
        EXPECT_TRUE(room.resultFits());
        EXPECT_TRUE(room.lineMayRun(Level::Low, &woken, [&woken] { ++woken; }));
        EXPECT_EQ(c.othersLineRuns ? 0 : 1, woken) << c.unsent;
        EXPECT_EQ(0u, room.waitingLines());
    }
}

TEST(OutputRoomTest, AWaitingLineRunsOnlyOnceNoQueueIsOverTheMarkAndIsWokenOnce)
{
    OutputRoom room(LinesMark, ResultMark);
    PacedQueue first(room);
    PacedQueue second(room);
    const auto now = PacingClock::now();
    first.add(LinesMark + 1, nullptr, now);
    second.add(LinesMark + 1, nullptr, now);
    int woken = 0;
    // Asked twice, listed once.
    EXPECT_FALSE(room.lineMayRun(Level::Low, &woken, [&woken] { ++woken; }));
    EXPECT_FALSE(room.lineMayRun(Level::Low, &woken, [&woken] { ++woken; }));
    EXPECT_EQ(1u, room.waitingLines());
    // Woken as one falls below, it finds the other still over and waits again.
    first.sent(LinesMark + 1, now);
    EXPECT_EQ(1, woken);
    EXPECT_FALSE(room.lineMayRun(Level::Low, &woken, [&woken] { ++woken; }));
    // A queue over only the Result mark holds no line.
    second.sent(10, now);
    EXPECT_EQ(Level::OverResultMark, second.level());
    EXPECT_EQ(2, woken);
    EXPECT_TRUE(room.lineMayRun(Level::Low, &woken, [&woken] { ++woken; }));
    EXPECT_FALSE(room.resultFits());
}

// Queues cross the marks up and down on threads of their own while lines ask for room:
// every line that had to wait is woken, and the counts end where they began.
TEST(OutputRoomTest, LevelsChangedOnManyThreadsLoseNoWaiterAndEndLow)
{
    constexpr int Queues = 4;
    constexpr int Rounds = 2000;
    OutputRoom room(LinesMark, ResultMark);
    std::vector<std::unique_ptr<PacedQueue>> queues;
    for (int i = 0; i < Queues; ++i)
        queues.push_back(std::make_unique<PacedQueue>(room));
    std::atomic<bool> done{false};
    std::atomic<int> waited{0};
    std::atomic<int> woken{0};
    std::vector<std::thread> movers;
    for (int i = 0; i < Queues; ++i) {
        movers.emplace_back([&queue = *queues[i]] {
            const auto now = PacingClock::now();
            for (int round = 0; round < Rounds; ++round) {
                queue.add(LinesMark + 1, nullptr, now);
                queue.sent(LinesMark / 2, now);
                queue.sent(LinesMark / 2 + 1, now);
            }
        });
    }
    std::atomic<bool> waiting{false};
    std::thread lines([&] {
        int waiter = 0;
        while (!done.load()) {
            if (waiting.load()) {
                std::this_thread::yield();
                continue;
            }
            // Marked before asking: the wake-up may come before the answer.
            waiting = true;
            if (room.lineMayRun(Level::Low, &waiter, [&waiting, &woken] {
                    ++woken;
                    waiting = false;
                }))
                waiting = false;
            else
                ++waited;
        }
    });
    for (std::thread& mover : movers)
        mover.join();
    done = true;
    lines.join();
    EXPECT_EQ(waited.load(), woken.load());
    EXPECT_EQ(0u, room.waitingLines());
    EXPECT_TRUE(room.resultFits());
    int probe = 0;
    EXPECT_TRUE(room.lineMayRun(Level::Low, &probe, [] {}));
}

// One connection's output and two connections that make some of it.
class UnsentOutputTest : public testing::Test
{
protected:
    OutputRoom room{LinesMark, ResultMark};
    PacedQueue queue{room};
    CountedMaker maker;
    CountedMaker other;
    const PacingClock::time_point now = PacingClock::now();
};

TEST_F(UnsentOutputTest, AMakerWaitsUntilTheSocketHasTakenWhatItMade)
{
    // Output of nobody, then of the maker, the other, the maker.
    queue.add(5, nullptr, now);
    queue.add(10, maker.cause, now);
    queue.add(20, other.cause, now);
    queue.add(10, maker.cause, now);
    EXPECT_FALSE(maker.cause->wakeBelow(15));
    EXPECT_FALSE(other.cause->wakeBelow(1));
    // Part of its first bytes: no change.
    queue.sent(10, now);
    EXPECT_EQ(0, maker.wakes.load());
    // All of its first bytes: 10 left, below 15.
    queue.sent(5, now);
    EXPECT_EQ(1, maker.wakes.load());
    EXPECT_EQ(0, other.wakes.load());
    queue.sent(19, now);
    EXPECT_EQ(0, other.wakes.load());
    queue.sent(1, now);
    EXPECT_EQ(1, other.wakes.load());
    EXPECT_FALSE(maker.cause->wakeBelow(1));
    queue.sent(10, now);
    EXPECT_TRUE(maker.cause->wakeBelow(1));
}

TEST_F(UnsentOutputTest, HeldBytesGoOutAfterWhatWasQueuedBeforeTheirRelease)
{
    // The maker's bytes are held (behind a block read), the other's not.
    queue.add(10, maker.cause, now, true);
    queue.add(30, other.cause, now);
    queue.releaseHeld();
    EXPECT_FALSE(maker.cause->wakeBelow(1));
    EXPECT_FALSE(other.cause->wakeBelow(1));
    queue.sent(30, now);
    EXPECT_EQ(1, other.wakes.load());
    EXPECT_EQ(0, maker.wakes.load());
    queue.sent(10, now);
    EXPECT_EQ(1, maker.wakes.load());
}

TEST_F(UnsentOutputTest, OutputNobodyTakesForTheStallTimeIsNoLongerWaitedForUntilItMovesAgain)
{
    const PacingClock::time_point start = now;
    queue.add(LinesMark + 50, maker.cause, start);
    EXPECT_FALSE(maker.cause->wakeBelow(1));
    // Every byte taken counts: one now and then keeps it moving, and waited for.
    queue.sent(1, start + StallTime / 2);
    queue.check(start + StallTime);
    EXPECT_TRUE(queue.isMoving());
    EXPECT_EQ(Level::OverLinesMark, queue.level());
    // So does a byte the peer took of what the socket took before.
    queue.moved(start + StallTime * 3 / 2);
    queue.check(start + StallTime * 2);
    EXPECT_TRUE(queue.isMoving());
    EXPECT_EQ(0, maker.wakes.load());
    // Then nothing for the stall time: its maker goes on, lines and Result replies too.
    queue.check(start + StallTime * 5 / 2);
    EXPECT_FALSE(queue.isMoving());
    EXPECT_EQ(1, maker.wakes.load());
    EXPECT_EQ(Level::Low, queue.level());
    EXPECT_TRUE(room.resultFits());
    // What joins it meanwhile is counted for nobody...
    queue.add(30, maker.cause, start + StallTime * 3);
    EXPECT_TRUE(maker.cause->wakeBelow(1));
    EXPECT_EQ(Level::Low, queue.level());
    // ...until it moves again: then it is full again, and what joins it counts.
    queue.sent(10, start + StallTime * 4);
    EXPECT_EQ(Level::OverLinesMark, queue.level());
    queue.add(5, maker.cause, start + StallTime * 4);
    EXPECT_FALSE(maker.cause->wakeBelow(5));
    // Closing lets every maker go.
    queue.close();
    EXPECT_EQ(2, maker.wakes.load());
    EXPECT_EQ(Level::Low, queue.level());
    EXPECT_TRUE(room.resultFits());
}

} // namespace
