#pragma once

#include "net/DispatchHandler.h"

#include <condition_variable>
#include <mutex>
#include <string>

namespace Kst {

class Console;
class ConsoleManager;

// One line handed from a connection thread to the dispatching thread, which runs it
// through the manager's line callback and leaves the reply in its place. The waiting
// thread is woken on every path: after the run, when the item is flushed out of the
// queue, and when it is destroyed unrun.
class HandlerInfo : public DispatchHandler
{
public:
    // What the waiting thread learns; guarded by its mutex.
    struct Completion
    {
        bool done = false;
        // False when the line was flushed instead of run: the text is the input still.
        bool ran = false;
    };

    // Everything is the waiting thread's and outlives the wait.
    HandlerInfo(ConsoleManager& manager, Console& console, std::string& text, std::mutex& mutex,
                std::condition_variable& wake, Completion& completion);
    ~HandlerInfo() override;

    HandlerInfo(const HandlerInfo&) = delete;
    HandlerInfo& operator=(const HandlerInfo&) = delete;

    void dispatch(DispatcherBase& dispatcher, bool cancelled) override;
    // The console is the key.
    bool matches(const void* key) const override;

private:
    void signal(bool ran);

    ConsoleManager& m_manager;
    Console& m_console;
    std::string& m_text;
    std::mutex& m_mutex;
    std::condition_variable& m_wake;
    Completion& m_completion;
    // After the signal the waiting thread may be gone: nothing above is touched again.
    bool m_signalled = false;
};

} // namespace Kst
