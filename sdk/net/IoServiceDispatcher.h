#pragma once

#include "net/DispatcherBase.h"

#include <boost/asio/io_context.hpp>

#include <atomic>
#include <memory>

namespace Kst {

// A dispatcher without a thread of its own: every post queues one run of dispatchOne()
// on the I/O service, so the thread that runs the service runs the items too, between
// socket completions and timers, and a line read from a socket runs where it was read.
// Destroy it on that thread (or once the service runs nothing more).
class IoServiceDispatcher : public DispatcherBase
{
public:
    explicit IoServiceDispatcher(boost::asio::io_context& io);
    ~IoServiceDispatcher() override;

protected:
    void posted() override;

private:
    boost::asio::io_context& m_io;
    // Shared with every run still queued on the service, so a late one finds the
    // dispatcher gone.
    std::shared_ptr<std::atomic<bool>> m_alive;
};

} // namespace Kst
