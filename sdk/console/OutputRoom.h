#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Kst {

// The room the console server's connections keep in their output for what others make
// for them. Output a connection has to take but never asked for comes from two places:
// another connection's line (what its subscriptions hear) and a reply into Result (every
// subscriber of Result hears it). Each has its mark: while any connection whose output
// moves holds more unsent than the mark, that kind of output waits, so that what it
// makes still fits the connection's bound. A connection whose output does not move is
// not waited for; it is closed once its bound is reached. Any thread.
class OutputRoom
{
public:
    // How full a connection's output is, as the marks see it.
    enum class Level
    {
        Low,
        // Replies into Result wait.
        OverResultMark,
        // So do the lines of every other connection.
        OverLinesMark
    };

    // The marks, in unsent bytes of one connection; the lines' is the higher.
    OutputRoom(std::size_t othersLinesWaitAbove, std::size_t resultWaitsAbove);

    OutputRoom(const OutputRoom&) = delete;
    OutputRoom& operator=(const OutputRoom&) = delete;

    // The level of a connection's output that moves (one that does not is Low).
    Level levelOf(std::size_t unsent) const;
    // A connection's level changed. Called under the lock that guards that level, so
    // its changes are counted in the order they happen. wake gets the lines to give
    // their turn once the lines' mark is no longer passed: to run after that lock.
    void changed(Level from, Level to, std::vector<std::function<void()>>& wake);

    // Whether a reply into Result may go out now.
    bool resultFits() const { return m_overResultMark.load() == 0; }
    // Whether a line of a connection whose own output is at own may run now. If not,
    // wake runs once no output is over the lines' mark any more (once per waiter).
    bool lineMayRun(Level own, const void* waiter, std::function<void()> wake);
    // Lines waiting for room.
    std::size_t waitingLines() const;
    // Forgets the waiting lines (the server stops).
    void clear();

private:
    const std::size_t m_linesMark;
    const std::size_t m_resultMark;
    // Connections over each mark; one over the lines' mark counts in both.
    std::atomic<std::size_t> m_overResultMark{0};
    std::atomic<std::size_t> m_overLinesMark{0};
    mutable std::mutex m_mutex;
    std::unordered_map<const void*, std::function<void()>> m_waiters;
};

} // namespace Kst
