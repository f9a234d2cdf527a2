#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace Kst {

class DispatchHandler;

// A first-in first-out queue of work items that one dispatching thread runs one at a
// time. Any thread may post; items run with no lock held, so they may post again.
class DispatcherBase
{
public:
    DispatcherBase();
    virtual ~DispatcherBase();

    DispatcherBase(const DispatcherBase&) = delete;
    DispatcherBase& operator=(const DispatcherBase&) = delete;

    // Queues an item the dispatcher owns from now on: it is destroyed once it ran or
    // was flushed. Waits while posts are paused.
    void post(std::unique_ptr<DispatchHandler> handler);
    // Queues an item its owner keeps (a timer, a server); the owner takes it out with
    // remove() before destroying it. The same item may be queued more than once.
    void post(DispatchHandler& handler);

    // Runs at most one item on the calling thread; true when more items wait. An
    // exception of the item leaves to the caller, the queue already consistent.
    bool dispatchOne();
    // Blocks while the dispatcher runs and the queue is empty.
    void waitForWork();

    // Takes every item that matches key out of the queue; the others keep their order.
    // With dispatchCancelled each is first dispatched as cancelled.
    void remove(const void* key, bool dispatchCancelled);
    // Empties the queue, as remove() with a key every item matches.
    void clear(bool dispatchCancelled);

    // For good: a stopped dispatcher runs nothing more.
    void stop();
    bool isRunning() const;

    // Pauses posts, then waits until the queue is empty.
    void drain();
    // dispatchOne() and the cancelling forms of remove() and clear() wait until resume().
    void pauseDispatch();
    void resume();

protected:
    // Called after every post, once the item is queued and the queue unlocked. A
    // dispatcher whose thread is woken another way wakes it here.
    virtual void posted() {}

private:
    struct Entry
    {
        DispatchHandler* handler;
        std::unique_ptr<DispatchHandler> owned;
    };

    void enqueue(Entry entry);
    template <typename Predicate>
    void takeOut(Predicate matches, bool dispatchCancelled);

    mutable std::mutex m_mutex;
    // Dispatching threads wait here for items.
    std::condition_variable m_work;
    // Everyone else waits here for the pause flags, the stop and an empty queue.
    std::condition_variable m_state;
    std::deque<Entry> m_queue;
    bool m_stopped;
    bool m_postsPaused;
    bool m_dispatchPaused;
};

} // namespace Kst
