#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace Kst {

// Gives the heap's free pages back to the system (where the C library can), so that
// what a burst of large allocations left behind does not stay resident once freed. That
// takes tens of milliseconds on a fragmented heap, so it runs on a thread of its own,
// which each object of this class keeps while it lives (the console server has one).
class FreeMemory
{
public:
    FreeMemory();
    // Joins its thread.
    ~FreeMemory();

    FreeMemory(const FreeMemory&) = delete;
    FreeMemory& operator=(const FreeMemory&) = delete;

    // Any thread: the pages go back shortly on this object's thread; requests that come
    // meanwhile are served by the same turn or one more.
    void returnSoon();
    // Any thread: the same on the thread of whichever object lives; nothing when none does.
    static void returnSoonAnywhere();
    // Turns that gave the pages back so far.
    std::size_t returned() const;

private:
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_wanted = false;
    bool m_stopping = false;
    std::size_t m_returned = 0;
    std::thread m_thread;
};

} // namespace Kst
