/*
 * Keeps posted items in one queue behind one mutex and hands them out through dispatchOne(),
 * remove() and clear(). Two conditions split the waiters: m_work wakes a thread that needs items,
 * m_state those held up by a pause or waiting for an empty queue. Items leave the queue under the
 * lock but are dispatched after it is released.
 */
#include "net/DispatcherBase.h"

#include "net/DispatchHandler.h"

#include <utility>

namespace Kst {

DispatcherBase::DispatcherBase()
    : m_stopped(false)
    , m_postsPaused(false)
    , m_dispatchPaused(false)
{
}

DispatcherBase::~DispatcherBase()
{
    clear(false);
}

void DispatcherBase::post(std::unique_ptr<DispatchHandler> handler)
{
    if (!handler)
        return;
    DispatchHandler* item = handler.get();
    enqueue(Entry{item, std::move(handler)});
}

void DispatcherBase::post(DispatchHandler& handler)
{
    enqueue(Entry{&handler, nullptr});
}

void DispatcherBase::enqueue(Entry entry)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_state.wait(lock, [this] { return !m_postsPaused; });
        m_queue.push_back(std::move(entry));
    }
    // Woken after the unlock, the dispatching thread does not wait for the mutex.
    m_work.notify_one();
    posted();
}

bool DispatcherBase::dispatchOne()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A stop overrides a pause, so a dispatching thread held here can still leave and be joined.
    m_state.wait(lock, [this] { return m_stopped || !m_dispatchPaused; });
    // The queue can be empty even after a wake-up, since remove() may have taken the item in the
    // meantime.
    if (m_stopped || m_queue.empty())
        return false;
    Entry entry = std::move(m_queue.front());
    m_queue.pop_front();
    // Read before the item runs, so items it posts itself are not counted in the result.
    const bool more = !m_queue.empty();
    // This releases drain() as soon as the last item is taken, which can be before that item has
    // finished running.
    if (!more)
        m_state.notify_all();
    lock.unlock();
    // entry.owned ends the item after it ran, also when it throws.
    entry.handler->dispatch(*this, false);
    return more;
}

void DispatcherBase::waitForWork()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_work.wait(lock, [this] { return m_stopped || !m_queue.empty(); });
}

template <typename Predicate>
void DispatcherBase::takeOut(Predicate matches, bool dispatchCancelled)
{
    // Declared outside the locked block so that owned items are destroyed after the unlock; their
    // destructors may then use the dispatcher.
    std::deque<Entry> taken;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (dispatchCancelled)
            m_state.wait(lock, [this] { return !m_dispatchPaused; });
        std::deque<Entry> kept;
        // matches() runs with the mutex held and must not call back into the dispatcher.
        for (Entry& entry : m_queue)
            (matches(*entry.handler) ? taken : kept).push_back(std::move(entry));
        m_queue.swap(kept);
        if (m_queue.empty())
            m_state.notify_all();
    }
    // Cancelled dispatches run unlocked, so one that posts cannot dead-lock the queue.
    if (dispatchCancelled) {
        for (Entry& entry : taken)
            entry.handler->dispatch(*this, true);
    }
}

void DispatcherBase::remove(const void* key, bool dispatchCancelled)
{
    takeOut([key](const DispatchHandler& handler) { return handler.matches(key); }, dispatchCancelled);
}

void DispatcherBase::clear(bool dispatchCancelled)
{
    takeOut([](const DispatchHandler&) { return true; }, dispatchCancelled);
}

void DispatcherBase::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped = true;
    m_work.notify_all();
    m_state.notify_all();
}

bool DispatcherBase::isRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_stopped;
}

void DispatcherBase::drain()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Posts stay blocked after drain() returns, until resume() lowers the flag.
    m_postsPaused = true;
    m_state.wait(lock, [this] { return m_queue.empty(); });
}

void DispatcherBase::pauseDispatch()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dispatchPaused = true;
}

void DispatcherBase::resume()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_postsPaused = false;
    m_dispatchPaused = false;
    m_state.notify_all();
}

} // namespace Kst
