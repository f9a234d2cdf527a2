#include "net/IoServiceDispatcher.h"

#include <boost/asio/post.hpp>

namespace Kst {

IoServiceDispatcher::IoServiceDispatcher(boost::asio::io_context& io)
    : m_io(io)
    , m_alive(std::make_shared<std::atomic<bool>>(true))
{
}

IoServiceDispatcher::~IoServiceDispatcher()
{
    *m_alive = false;
}

void IoServiceDispatcher::posted()
{
    boost::asio::post(m_io, [this, alive = m_alive] {
        if (!*alive)
            return;
        try {
            dispatchOne();
        } catch (...) {
            // One failing item must not end the service that runs everything else.
        }
    });
}

} // namespace Kst
