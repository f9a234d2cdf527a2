#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace KstTest {

// Generous: tests run under sanitizers on a loaded machine.
inline constexpr int EventWaitMs = 10000;

// Runs this thread's event loop until the condition holds or the time is up;
// whether it holds. The condition is looked at every few milliseconds.
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = EventWaitMs)
{
    if (condition())
        return true;
    const QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || deadline.hasExpired())
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    return condition();
}

// Runs this thread's event loop for a while (to see that something does not happen).
inline void runEvents(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace KstTest
