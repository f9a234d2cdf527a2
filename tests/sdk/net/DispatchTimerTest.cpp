/*
 * Checks how DispatchTimer works with a dispatcher: an expired period posts the timer from the I/O
 * side, and its work runs only when the test calls dispatchOne. Counting posts and ticks
 * separately shows whether a timer was queued, run, or both. The tests wait for a post, then idle
 * for several periods to prove that no unwanted post follows.
 */
#include "support/IoThread.h"

#include "net/DispatchTimer.h"
#include "net/DispatcherBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace Kst;

namespace {

// A dispatcher the test runs by hand; it counts posts and lets the test wait for them.
class CountingDispatcher : public DispatcherBase
{
public:
    // False when the posts do not come within a generous limit.
    bool waitForPosts(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate is checked before waiting, so posts that came earlier still count.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_posts >= count; });
    }
    int posts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_posts;
    }

protected:
    void posted() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_posts;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_posts = 0;
};

class WorkTimer : public DispatchTimer
{
public:
    WorkTimer(boost::asio::io_context& io, DispatcherBase& dispatcher, std::int32_t period, int workMs = 0)
        : DispatchTimer(io, dispatcher, period)
        , m_workMs(workMs)
    {
    }

    std::int32_t period() const { return periodMs; }

    std::atomic<int> ticks{0};
    bool throwOnce = false;

protected:
    void onTimer() override
    {
        ++ticks;
        std::this_thread::sleep_for(std::chrono::milliseconds(m_workMs));
        // Runs inside dispatchOne, on the test thread, so this plain bool needs no lock. It is
        // cleared before the throw so that only one tick fails.
        if (throwOnce) {
            throwOnce = false;
            throw std::runtime_error("tick failed");
        }
    }

private:
    int m_workMs;
};

// Long enough for several periods of the timers below to pass.
void idle()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

TEST(DispatchTimerTest, SlowWorkNeverQueuesTheTimerTwice)
{
    IoThread io;
    CountingDispatcher dispatcher;
    WorkTimer timer(io.io, dispatcher, 50, 120);
    EXPECT_EQ(50, timer.period());
    for (int tick = 1; tick <= 3; ++tick) {
        ASSERT_TRUE(dispatcher.waitForPosts(tick));
        // 150 ms is three periods of 50, yet the count must stand still while the timer sits in
        // the queue undispatched.
        idle();
        EXPECT_EQ(tick, dispatcher.posts());
        EXPECT_FALSE(dispatcher.dispatchOne());
        EXPECT_EQ(tick, timer.ticks);
    }
}

TEST(DispatchTimerTest, DestructionTakesAQueuedTimerOut)
{
    IoThread io;
    CountingDispatcher dispatcher;
    auto timer = std::make_unique<WorkTimer>(io.io, dispatcher, 10);
    ASSERT_TRUE(dispatcher.waitForPosts(1));
    // The timer is queued at this point, so its destructor must take it out, or the dispatcher
    // would be left with a dead object.
    timer.reset();
    EXPECT_FALSE(dispatcher.dispatchOne());
    idle();
    EXPECT_EQ(1, dispatcher.posts());
}

TEST(DispatchTimerTest, DestructionWithAWaitInFlightLeavesNothingBehind)
{
    IoThread io;
    CountingDispatcher dispatcher;
    // Each timer is a temporary destroyed at the end of its statement, with periods of 0, 1 and 2
    // ms, so destruction meets the wait at different stages.
    for (int i = 0; i < 20; ++i)
        WorkTimer(io.io, dispatcher, i % 3);
    idle();
    EXPECT_FALSE(dispatcher.dispatchOne());
}

TEST(DispatchTimerTest, CancelledDispatchSilencesTheTimer)
{
    IoThread io;
    CountingDispatcher dispatcher;
    WorkTimer timer(io.io, dispatcher, 10);
    ASSERT_TRUE(dispatcher.waitForPosts(1));
    // A cancelled dispatch neither does the work nor starts another period, so ticks stays 0 and
    // posts stays 1.
    dispatcher.clear(true);
    idle();
    EXPECT_EQ(1, dispatcher.posts());
    EXPECT_EQ(0, timer.ticks);
}

TEST(DispatchTimerTest, FailingTickDoesNotStopTheTicksAfterIt)
{
    IoThread io;
    CountingDispatcher dispatcher;
    WorkTimer timer(io.io, dispatcher, 10);
    timer.throwOnce = true;
    ASSERT_TRUE(dispatcher.waitForPosts(1));
    EXPECT_THROW(dispatcher.dispatchOne(), std::runtime_error);
    // A second post proves that the timer was started again although its work threw.
    ASSERT_TRUE(dispatcher.waitForPosts(2));
    dispatcher.dispatchOne();
    EXPECT_EQ(2, timer.ticks);
}

} // namespace
