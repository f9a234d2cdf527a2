/*
 * Splits a repeating tick over two threads: a wait set up by arm() completes on the I/O thread,
 * where expired() posts the timer, and dispatch() then runs onTimer() and arms the next wait. The
 * flag shared with the waits is lowered before the destructor clears the queue, so no completion
 * can post after that.
 */
#include "net/DispatchTimer.h"

#include "net/DispatcherBase.h"

#include <chrono>

namespace Kst {

DispatchTimer::DispatchTimer(boost::asio::io_context& io, DispatcherBase& dispatcher, std::int32_t periodMs)
    : periodMs(periodMs)
    , m_timer(io)
    , m_dispatcher(dispatcher)
    , m_alive(std::make_shared<Alive>())
{
    m_timer.expires_after(std::chrono::milliseconds(periodMs));
    arm();
}

DispatchTimer::~DispatchTimer()
{
    {
        std::lock_guard<std::mutex> lock(m_alive->mutex);
        m_alive->alive = false;
        m_timer.cancel();
    }
    m_dispatcher.remove(this, false);
}

void DispatchTimer::arm()
{
    std::lock_guard<std::mutex> lock(m_alive->mutex);
    if (!m_alive->alive)
        return;
    m_timer.async_wait([this, alive = m_alive](const boost::system::error_code& error) {
        if (error == boost::asio::error::operation_aborted)
            return;
        // The flag's mutex keeps the destructor from running between the check and the post.
        std::lock_guard<std::mutex> lock(alive->mutex);
        if (alive->alive)
            expired();
    });
}

void DispatchTimer::expired()
{
    // The next expiry counts from this one, not from the end of onTimer(): with a period of 100
    // and a tick done after 30 ms, 70 ms remain. Calling arm() here would lock the flag's mutex a
    // second time.
    m_timer.expires_after(std::chrono::milliseconds(periodMs));
    m_dispatcher.post(*this);
}

void DispatchTimer::dispatch(DispatcherBase&, bool cancelled)
{
    if (cancelled)
        return;
    try {
        onTimer();
    } catch (...) {
        // A failing tick must not stop the ticks after it.
        arm();
        throw;
    }
    arm();
}

bool DispatchTimer::matches(const void* key) const
{
    return key == this;
}

} // namespace Kst
