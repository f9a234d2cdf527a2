/*
 * Pins down the order in which dispatchers run, cancel and destroy their items, and how pausing,
 * draining and stopping affect threads that post or dispatch. Recorder items write each event into
 * a shared list, which is compared as a whole, so order and ownership are checked together.
 * DispatcherBase is run by hand through dispatchOne, ThreadedDispatcher by its own thread, and
 * IoServiceDispatcher by whichever thread runs the io_context. Blocking is shown by a future that
 * is still not ready after 100 ms.
 */
#include "net/DispatchHandler.h"
#include "net/DispatcherBase.h"
#include "net/EmptyDispatchHandler.h"
#include "net/IoServiceDispatcher.h"
#include "net/ThreadedDispatcher.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Kst;

namespace {

using Events = std::vector<std::string>;

// Records its dispatches, cancelled ones and its end in a shared list.
class Recorder : public DispatchHandler
{
public:
    // The list is held by reference and also written by the destructor, so it must outlive the
    // recorder and any dispatcher that owns it. It has no lock.
    Recorder(Events& events, std::string name, const void* key = nullptr)
        : m_events(events)
        , m_name(std::move(name))
        , m_key(key)
    {
    }
    ~Recorder() override { m_events.push_back(m_name + " destroyed"); }

    void dispatch(DispatcherBase&, bool cancelled) override
    {
        m_events.push_back(cancelled ? m_name + " cancelled" : m_name);
    }
    // A null key matches nothing, so recorders made without a key are not picked out by key.
    bool matches(const void* key) const override { return key != nullptr && key == m_key; }

private:
    Events& m_events;
    std::string m_name;
    const void* m_key;
};

std::unique_ptr<Recorder> recorder(Events& events, const std::string& name, const void* key = nullptr)
{
    return std::make_unique<Recorder>(events, name, key);
}

// Runs every queued item; answers how many dispatchOne calls that took.
int runAll(DispatcherBase& dispatcher)
{
    // Starts at 1 because the call that ends the loop may have run an item too: false means no
    // more were waiting, not that nothing ran. Two items therefore give 2, and an empty queue
    // gives 1.
    int calls = 1;
    while (dispatcher.dispatchOne())
        ++calls;
    return calls;
}

// Only the addresses serve as keys. Separate objects have different addresses, so the equal values
// do not matter.
const int keyA = 0;
const int keyB = 0;
const int keyNone = 0;

TEST(DispatcherBaseTest, EmptyQueueRunsNothing)
{
    DispatcherBase dispatcher;
    EXPECT_FALSE(dispatcher.dispatchOne());
    EXPECT_TRUE(dispatcher.isRunning());
}

TEST(DispatcherBaseTest, RunsItemsInPostOrderAndSaysWhetherMoreWait)
{
    Events events;
    DispatcherBase dispatcher;
    dispatcher.post(recorder(events, "a"));
    dispatcher.post(recorder(events, "b"));
    EXPECT_TRUE(dispatcher.dispatchOne());
    EXPECT_FALSE(dispatcher.dispatchOne());
    EXPECT_FALSE(dispatcher.dispatchOne());
    // Each owned item is destroyed before the next one runs.
    EXPECT_EQ((Events{"a", "a destroyed", "b", "b destroyed"}), events);
}

TEST(DispatcherBaseTest, ItemPostedByReferenceStaysWithItsOwner)
{
    Events events;
    {
        // Declared before the dispatcher and therefore destroyed after it, so the queue cannot
        // outlive an item it only refers to.
        Recorder owned(events, "timer");
        DispatcherBase dispatcher;
        dispatcher.post(owned);
        dispatcher.post(owned);
        EXPECT_EQ(2, runAll(dispatcher));
        dispatcher.post(owned);
        dispatcher.remove(&owned, false);
    }
    EXPECT_EQ((Events{"timer", "timer", "timer destroyed"}), events);
}

TEST(DispatcherBaseTest, NullItemIsNotQueued)
{
    DispatcherBase dispatcher;
    dispatcher.post(std::unique_ptr<DispatchHandler>());
    EXPECT_FALSE(dispatcher.dispatchOne());
}

// With cancelled set, the matching items are first dispatched as cancelled and only then
// destroyed; without it they are destroyed undispatched. Either way this happens inside remove,
// before b runs.
TEST(DispatcherBaseTest, RemoveTakesOutMatchingItemsAndKeepsTheOthersInOrder)
{
    struct Case
    {
        const char* name;
        const void* key;
        bool cancelled;
        Events expected;
    };
    const std::vector<Case> cases = {
        {"no match", &keyNone, true, {"a1", "a1 destroyed", "b", "b destroyed", "a2", "a2 destroyed"}},
        {"flushed", &keyA, false, {"a1 destroyed", "a2 destroyed", "b", "b destroyed"}},
        {"cancelled",
         &keyA,
         true,
         {"a1 cancelled", "a2 cancelled", "a1 destroyed", "a2 destroyed", "b", "b destroyed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Events events;
        DispatcherBase dispatcher;
        dispatcher.post(recorder(events, "a1", &keyA));
        dispatcher.post(recorder(events, "b", &keyB));
        dispatcher.post(recorder(events, "a2", &keyA));
        dispatcher.remove(c.key, c.cancelled);
        runAll(dispatcher);
        EXPECT_EQ(c.expected, events);
    }
}

TEST(DispatcherBaseTest, ClearFlushesEveryItemAndEndsOnlyOwnedOnes)
{
    Events events;
    // Lives outside the block, so a "kept destroyed" entry in the list could only mean that the
    // dispatcher had deleted an item it does not own.
    Recorder kept(events, "kept");
    {
        DispatcherBase dispatcher;
        dispatcher.post(recorder(events, "a"));
        dispatcher.post(kept);
        dispatcher.post(recorder(events, "b"));
        dispatcher.clear(true);
        EXPECT_FALSE(dispatcher.dispatchOne());
    }
    EXPECT_EQ((Events{"a cancelled", "kept cancelled", "b cancelled", "a destroyed", "b destroyed"}), events);
}

TEST(DispatcherBaseTest, DestructionEndsQueuedItemsWithoutRunningThem)
{
    Events events;
    {
        DispatcherBase dispatcher;
        dispatcher.post(recorder(events, "a"));
        dispatcher.post(recorder(events, "b"));
    }
    // Neither item appears as run or cancelled: destruction skips dispatch altogether, unlike
    // clear(true).
    EXPECT_EQ((Events{"a destroyed", "b destroyed"}), events);
}

TEST(DispatcherBaseTest, StoppedDispatcherRunsNothingAndDoesNotWait)
{
    Events events;
    DispatcherBase dispatcher;
    dispatcher.post(recorder(events, "a"));
    dispatcher.stop();
    EXPECT_FALSE(dispatcher.isRunning());
    EXPECT_FALSE(dispatcher.dispatchOne());
    dispatcher.waitForWork();
    // No "a destroyed" either: stop leaves the item in the queue, and it ends with the dispatcher.
    // The list is declared first so that it is still there then.
    EXPECT_EQ(Events{}, events);
}

TEST(DispatcherBaseTest, WaitForWorkReturnsWhenAnItemArrives)
{
    DispatcherBase dispatcher;
    auto waiting = std::async(std::launch::async, [&] { dispatcher.waitForWork(); });
    // The post may come before or after the other thread starts waiting; waitForWork must return
    // in both cases.
    dispatcher.post(std::make_unique<EmptyDispatchHandler>());
    waiting.get();
    EXPECT_FALSE(dispatcher.dispatchOne());
}

TEST(DispatcherBaseTest, ItemMayPostFromItsDispatch)
{
    class Reposter : public DispatchHandler
    {
    public:
        explicit Reposter(int& runs)
            : m_runs(runs)
        {
        }
        void dispatch(DispatcherBase& dispatcher, bool cancelled) override
        {
            // The counter is shared by reference across the chain. Runs 1 and 2 post a successor
            // and run 3 does not, so the fourth dispatchOne in the loop below finds an empty
            // queue.
            if (!cancelled && ++m_runs < 3)
                dispatcher.post(std::make_unique<Reposter>(m_runs));
        }

    private:
        int& m_runs;
    };
    int runs = 0;
    DispatcherBase dispatcher;
    dispatcher.post(std::make_unique<Reposter>(runs));
    // The count of waiting items is taken before the item runs and posts.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(dispatcher.dispatchOne());
    EXPECT_EQ(3, runs);
}

TEST(DispatcherBaseTest, CancelledDispatchThatPostsDoesNotBlock)
{
    class PostsWhenCancelled : public DispatchHandler
    {
    public:
        void dispatch(DispatcherBase& dispatcher, bool cancelled) override
        {
            if (cancelled)
                dispatcher.post(std::make_unique<EmptyDispatchHandler>());
        }
    };
    DispatcherBase dispatcher;
    dispatcher.post(std::make_unique<PostsWhenCancelled>());
    // clear calls the item, which posts to the same dispatcher. If the queue's lock were held
    // during that call, this would hang.
    dispatcher.clear(true);
    EXPECT_FALSE(dispatcher.dispatchOne());
}

TEST(DispatcherBaseTest, ThrowingItemLeavesTheQueueConsistent)
{
    class Throws : public DispatchHandler
    {
    public:
        void dispatch(DispatcherBase&, bool) override { throw std::runtime_error("boom"); }
    };
    Events events;
    DispatcherBase dispatcher;
    dispatcher.post(std::make_unique<Throws>());
    dispatcher.post(recorder(events, "after"));
    // The exception reaches the caller, but the failed item is already off the queue, so the next
    // call goes on to "after".
    EXPECT_THROW(dispatcher.dispatchOne(), std::runtime_error);
    EXPECT_FALSE(dispatcher.dispatchOne());
    EXPECT_EQ((Events{"after", "after destroyed"}), events);
}

TEST(DispatcherBaseTest, PausedPostWaitsForResume)
{
    DispatcherBase dispatcher;
    // On an empty queue drain returns at once, but it leaves posting paused until resume.
    dispatcher.drain();
    std::atomic<bool> posted(false);
    auto poster = std::async(std::launch::async, [&] {
        dispatcher.post(std::make_unique<EmptyDispatchHandler>());
        posted = true;
    });
    EXPECT_EQ(std::future_status::timeout, poster.wait_for(std::chrono::milliseconds(100)));
    EXPECT_FALSE(posted);
    dispatcher.resume();
    // Waits until the post has gone through, so that the item is in the queue before dispatchOne
    // is called.
    poster.get();
    EXPECT_FALSE(dispatcher.dispatchOne());
}

TEST(DispatcherBaseTest, PausedDispatchWaitsForResume)
{
    Events events;
    DispatcherBase dispatcher;
    dispatcher.post(recorder(events, "a"));
    // Holds back dispatchOne only; posting stays possible, unlike after drain.
    dispatcher.pauseDispatch();
    auto running = std::async(std::launch::async, [&] { return dispatcher.dispatchOne(); });
    EXPECT_EQ(std::future_status::timeout, running.wait_for(std::chrono::milliseconds(100)));
    dispatcher.resume();
    EXPECT_FALSE(running.get());
    EXPECT_EQ((Events{"a", "a destroyed"}), events);
}

TEST(DispatcherBaseTest, StopReleasesPausedDispatch)
{
    DispatcherBase dispatcher;
    dispatcher.post(std::make_unique<EmptyDispatchHandler>());
    dispatcher.pauseDispatch();
    auto running = std::async(std::launch::async, [&] { return dispatcher.dispatchOne(); });
    // The other thread may reach dispatchOne before or after this stop, and gets false either way.
    // Without the release, get would wait forever.
    dispatcher.stop();
    EXPECT_FALSE(running.get());
}

TEST(DispatcherBaseTest, DrainReturnsOnceTheQueueIsEmpty)
{
    Events events;
    DispatcherBase dispatcher;
    dispatcher.post(recorder(events, "a"));
    auto draining = std::async(std::launch::async, [&] { dispatcher.drain(); });
    // One item is still queued, so drain has to wait. Dispatching is not paused meanwhile, which
    // lets the call below empty the queue.
    EXPECT_EQ(std::future_status::timeout, draining.wait_for(std::chrono::milliseconds(100)));
    EXPECT_FALSE(dispatcher.dispatchOne());
    draining.get();
    // Lifts the pause on posting that drain leaves behind.
    dispatcher.resume();
}

TEST(DispatcherBaseTest, PostedHookRunsAfterEveryPost)
{
    class Counting : public DispatcherBase
    {
    public:
        int posts = 0;

    protected:
        void posted() override
        {
            ++posts;
            // The queue is unlocked here: the item can already be run.
            EXPECT_FALSE(dispatchOne());
        }
    };
    Events events;
    Counting dispatcher;
    dispatcher.post(recorder(events, "a"));
    EmptyDispatchHandler empty;
    dispatcher.post(empty);
    // The hook runs for items posted by pointer and by reference alike, once for each post.
    EXPECT_EQ(2, dispatcher.posts);
    EXPECT_EQ((Events{"a", "a destroyed"}), events);
}

TEST(ThreadedDispatcherTest, RunsItemsInPostOrderOnItsOwnThread)
{
    class Step : public DispatchHandler
    {
    public:
        Step(std::vector<int>& order, int n, std::promise<std::thread::id>* done)
            : m_order(order)
            , m_n(n)
            , m_done(done)
        {
        }
        void dispatch(DispatcherBase&, bool) override
        {
            // Recorded before the throw, so step 1 still shows in the order although its exception
            // is dropped and the thread carries on with step 2.
            m_order.push_back(m_n);
            if (m_n == 1)
                throw std::runtime_error("dropped");
            if (m_done)
                m_done->set_value(std::this_thread::get_id());
        }

    private:
        std::vector<int>& m_order;
        int m_n;
        std::promise<std::thread::id>* m_done;
    };
    // The list and the promise are declared before the dispatcher, so they outlive the thread that
    // writes to them.
    std::vector<int> order;
    std::promise<std::thread::id> done;
    ThreadedDispatcher dispatcher;
    for (int n = 0; n < 50; ++n)
        dispatcher.post(std::make_unique<Step>(order, n, n == 49 ? &done : nullptr));
    // Getting the future's value waits for step 49, the last one. After that nothing writes to
    // order, so it can be read without a lock.
    EXPECT_NE(std::this_thread::get_id(), done.get_future().get());
    std::vector<int> expected;
    for (int n = 0; n < 50; ++n)
        expected.push_back(n);
    EXPECT_EQ(expected, order);
}

TEST(ThreadedDispatcherTest, DestructionStopsTheThreadAndEndsWaitingItems)
{
    Events events;
    {
        ThreadedDispatcher dispatcher;
        // Paused before the post, so the dispatcher's thread cannot run the item before
        // destruction begins.
        dispatcher.pauseDispatch();
        dispatcher.post(recorder(events, "a"));
    }
    EXPECT_EQ((Events{"a destroyed"}), events);
}

TEST(IoServiceDispatcherTest, RunsEachItemOnTheThreadThatRunsTheService)
{
    boost::asio::io_context io;
    Events events;
    {
        IoServiceDispatcher dispatcher(io);
        struct Thrower : DispatchHandler
        {
            void dispatch(DispatcherBase&, bool) override { throw std::runtime_error("failing item"); }
        };
        struct Where : DispatchHandler
        {
            explicit Where(std::thread::id& ran)
                : ran(ran)
            {
            }
            void dispatch(DispatcherBase&, bool) override { ran = std::this_thread::get_id(); }
            std::thread::id& ran;
        };
        std::thread::id ran;
        dispatcher.post(recorder(events, "a"));
        dispatcher.post(std::make_unique<Thrower>());
        dispatcher.post(recorder(events, "b"));
        dispatcher.post(std::make_unique<Where>(ran));
        // Nothing runs until the service does; a failing item is dropped and the next runs.
        EXPECT_TRUE(events.empty());
        std::thread runner([&io] { io.run(); });
        // Taken before join, because a joined thread object no longer has the id of the thread it
        // ran.
        const std::thread::id runnerId = runner.get_id();
        runner.join();
        EXPECT_EQ((Events{"a", "a destroyed", "b", "b destroyed"}), events);
        EXPECT_EQ(runnerId, ran);
        events.clear();
        dispatcher.post(recorder(events, "late"));
    }
    // Gone with its dispatcher, unrun; the run it queued on the service finds it gone.
    EXPECT_EQ((Events{"late destroyed"}), events);
    // The first run ended for lack of work, which leaves the io_context stopped; without restart
    // the next run would return 0 at once. The 1 expected below is the handler queued for "late",
    // which still executes but has nothing to dispatch.
    io.restart();
    EXPECT_EQ(1u, io.run());
    EXPECT_EQ((Events{"late destroyed"}), events);
}

} // namespace
