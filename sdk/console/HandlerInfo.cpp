/*
 * Both ends an item can have, dispatch() and destruction, lead to signal(), which fills in the
 * completion under the waiter's mutex and wakes it.
 */
#include "console/HandlerInfo.h"

#include "console/ConsoleManager.h"

namespace Kst {

HandlerInfo::HandlerInfo(ConsoleManager& manager, Console& console, std::string& text, std::mutex& mutex,
                         std::condition_variable& wake, Completion& completion)
    : m_manager(manager)
    , m_console(console)
    , m_text(text)
    , m_mutex(mutex)
    , m_wake(wake)
    , m_completion(completion)
{
}

HandlerInfo::~HandlerInfo()
{
    if (!m_signalled)
        signal(false);
}

void HandlerInfo::dispatch(DispatcherBase&, bool cancelled)
{
    if (!cancelled)
        m_manager.runLine(m_console, m_text);
    signal(!cancelled);
}

bool HandlerInfo::matches(const void* key) const
{
    return key == &m_console;
}

void HandlerInfo::signal(bool ran)
{
    m_signalled = true;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_completion.done = true;
    m_completion.ran = ran;
    // Notified with the mutex still held: the waiter cannot leave its wait, and so cannot give up
    // the condition variable, before this call is done.
    m_wake.notify_all();
}

} // namespace Kst
