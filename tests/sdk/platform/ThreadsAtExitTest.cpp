#include "platform/ThreadsAtExit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using Kst::ThreadsAtExit;
using namespace std::chrono_literals;

// A detached thread still busy after the settle time is waited for until it is gone.
TEST(ThreadsAtExitTest, WaitsForADetachedThreadThatIsStillRunning)
{
    const std::size_t before = ThreadsAtExit::count();
    ASSERT_GE(before, 1u);
    std::atomic<bool> started{false};
    std::thread([&started] {
        started = true;
        const auto end = std::chrono::steady_clock::now() + 300ms;
        while (std::chrono::steady_clock::now() < end) {
        }
    }).detach();
    while (!started) {
    }
    EXPECT_EQ(ThreadsAtExit::count(), before + 1);
    ThreadsAtExit::waitForOthers(20ms, 10s);
    EXPECT_EQ(ThreadsAtExit::count(), before);
}

// A thread asleep that nobody stops does not hold the exit up to the limit.
TEST(ThreadsAtExitTest, GivesUpOnAThreadThatSleepsAndNeverEnds)
{
    std::mutex mutex;
    std::condition_variable woken;
    bool stop = false;
    std::thread sleeper([&] {
        std::unique_lock<std::mutex> lock(mutex);
        woken.wait(lock, [&] { return stop; });
    });
    const auto start = std::chrono::steady_clock::now();
    ThreadsAtExit::waitForOthers(20ms, 60s);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    woken.notify_one();
    sleeper.join();
}

// Threads that end while their state is being read are counted as gone; the
// look never throws, since at exit that would end the process.
TEST(ThreadsAtExitTest, ThreadsEndingWhileLookedAtAreNoFault)
{
    std::atomic<bool> stop{false};
    std::thread churn([&stop] {
        while (!stop)
            std::thread([] {}).join();
    });
    const auto end = std::chrono::steady_clock::now() + 1s;
    while (std::chrono::steady_clock::now() < end)
        EXPECT_NO_THROW(ThreadsAtExit::count());
    stop = true;
    churn.join();
}

} // namespace
