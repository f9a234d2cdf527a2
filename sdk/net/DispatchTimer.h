#pragma once

#include "net/DispatchHandler.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <cstdint>
#include <memory>
#include <mutex>

namespace Kst {

// Periodic work on the dispatching thread. Each expiry on the I/O thread posts the
// timer; the next wait is armed only after onTimer() returned, so the timer is never
// queued twice and missed periods are not caught up. Destroy it on the dispatching
// thread; the destructor takes it out of the queue.
class DispatchTimer : public DispatchHandler
{
public:
    DispatchTimer(boost::asio::io_context& io, DispatcherBase& dispatcher, std::int32_t periodMs);
    ~DispatchTimer() override;

    DispatchTimer(const DispatchTimer&) = delete;
    DispatchTimer& operator=(const DispatchTimer&) = delete;

    // A cancelled dispatch silences the timer for good.
    void dispatch(DispatcherBase& dispatcher, bool cancelled) override;
    bool matches(const void* key) const override;

protected:
    // The periodic work, on the dispatching thread.
    virtual void onTimer() = 0;

    const std::int32_t periodMs;

private:
    // Shared with every wait in flight, so that a late completion finds the timer gone.
    struct Alive
    {
        std::mutex mutex;
        bool alive = true;
    };

    void arm();
    // On the I/O thread, with the flag's mutex held and the timer alive.
    void expired();

    boost::asio::steady_timer m_timer;
    DispatcherBase& m_dispatcher;
    std::shared_ptr<Alive> m_alive;
};

} // namespace Kst
