#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <thread>

// An I/O service kept busy on a thread of its own for the lifetime of the object.
struct IoThread
{
    IoThread()
        : guard(io.get_executor())
        , thread([this] { io.run(); })
    {
    }
    ~IoThread()
    {
        guard.reset();
        io.stop();
        thread.join();
    }

    boost::asio::io_context io;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard;
    std::thread thread;
};
