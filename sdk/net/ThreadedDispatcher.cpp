#include "net/ThreadedDispatcher.h"

namespace Kst {

ThreadedDispatcher::ThreadedDispatcher()
{
    m_thread = std::thread([this] { run(); });
}

ThreadedDispatcher::~ThreadedDispatcher()
{
    stop();
    if (m_thread.joinable())
        m_thread.join();
}

void ThreadedDispatcher::run()
{
    while (isRunning()) {
        waitForWork();
        try {
            dispatchOne();
        } catch (...) {
            // One failing item must not end the thread that runs all the others.
        }
    }
}

} // namespace Kst
