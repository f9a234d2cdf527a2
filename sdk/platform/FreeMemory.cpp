#include "platform/FreeMemory.h"

// Defines __GLIBC__ where the C library is glibc.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <vector>

namespace Kst {

namespace {

// A request waits this long first, so that the frees it follows have all happened and
// those just after it are served by the same turn.
const std::chrono::milliseconds GatherTime(50);
// At least this long between two turns: a turn locks the heap's arenas while it runs.
const std::chrono::milliseconds LeastInterval(250);

// The objects that live, for returnSoonAnywhere(). Made once and never destroyed: an
// object may go after the statics of this file would.
std::mutex& livingMutex()
{
    static std::mutex* const mutex = new std::mutex();
    return *mutex;
}

std::vector<FreeMemory*>& living()
{
    static std::vector<FreeMemory*>* const objects = new std::vector<FreeMemory*>();
    return *objects;
}

} // namespace

FreeMemory::FreeMemory()
{
    m_thread = std::thread([this] { run(); });
    std::lock_guard<std::mutex> lock(livingMutex());
    living().push_back(this);
}

FreeMemory::~FreeMemory()
{
    {
        std::lock_guard<std::mutex> lock(livingMutex());
        living().erase(std::remove(living().begin(), living().end(), this), living().end());
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void FreeMemory::returnSoon()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wanted = true;
    }
    m_wake.notify_one();
}

void FreeMemory::returnSoonAnywhere()
{
    std::lock_guard<std::mutex> lock(livingMutex());
    if (!living().empty())
        living().front()->returnSoon();
}

std::size_t FreeMemory::returned() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_returned;
}

void FreeMemory::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_wanted || m_stopping; });
        if (m_stopping)
            return;
        if (m_wake.wait_for(lock, GatherTime, [this] { return m_stopping; }))
            return;
        m_wanted = false;
        lock.unlock();
#if defined(__GLIBC__)
        ::malloc_trim(0);
#endif
        lock.lock();
        ++m_returned;
        if (m_wake.wait_for(lock, LeastInterval, [this] { return m_stopping; }))
            return;
    }
}

} // namespace Kst
