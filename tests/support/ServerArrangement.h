#pragma once

#include "net/DispatchHandler.h"
#include "net/DispatcherBase.h"
#include "net/IoServiceDispatcher.h"
#include "net/ThreadedDispatcher.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <string>

namespace KstTest {

// Where the server's lines run: on a dispatching thread of their own while the
// sockets live on the I/O thread (the desktop client's offline processor), or on
// the I/O thread itself (the model host).
enum class Arrangement
{
    SeparateThreads,
    OneThread
};

inline std::string arrangementName(const testing::TestParamInfo<Arrangement>& info)
{
    return info.param == Arrangement::OneThread ? "OneThread" : "SeparateThreads";
}

// Runs every test of a suite of server tests in both arrangements.
#define KST_IN_BOTH_ARRANGEMENTS(suite)                                                                                \
    INSTANTIATE_TEST_SUITE_P(Arrangements, suite,                                                                      \
                             testing::Values(KstTest::Arrangement::SeparateThreads, KstTest::Arrangement::OneThread),  \
                             KstTest::arrangementName)

inline std::unique_ptr<Kst::DispatcherBase> makeDispatcher(Arrangement arrangement, boost::asio::io_context& io)
{
    if (arrangement == Arrangement::OneThread)
        return std::make_unique<Kst::IoServiceDispatcher>(io);
    return std::make_unique<Kst::ThreadedDispatcher>();
}

// Queues the work for the dispatching thread; the future is ready once it ran.
inline std::future<void> postToDispatcher(Kst::DispatcherBase& dispatcher, std::function<void()> work)
{
    struct Call : Kst::DispatchHandler
    {
        std::function<void()> work;
        std::promise<void> done;
        void dispatch(Kst::DispatcherBase&, bool cancelled) override
        {
            try {
                if (!cancelled)
                    work();
                done.set_value();
            } catch (...) {
                done.set_exception(std::current_exception());
            }
        }
    };
    auto call = std::make_unique<Call>();
    call->work = std::move(work);
    std::future<void> done = call->done.get_future();
    dispatcher.post(std::move(call));
    return done;
}

// Runs the work on the dispatching thread and waits until it ran.
inline void onDispatcher(Kst::DispatcherBase& dispatcher, std::function<void()> work)
{
    postToDispatcher(dispatcher, std::move(work)).get();
}

} // namespace KstTest
