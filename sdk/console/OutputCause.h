#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

namespace Kst {

// Who made a piece of connection output: a connection, whose lines and requests make
// replies and notifications in its own queue and in its subscribers' queues. Counts
// what it made that still waits there, unsent, so that it can be paced; a queue holds
// its cause until it has sent (or dropped) what it counted, or until its output stops
// moving (UnsentOutput). Counting runs on any thread.
class OutputCause : public std::enable_shared_from_this<OutputCause>
{
public:
    OutputCause() = default;

    OutputCause(const OutputCause&) = delete;
    OutputCause& operator=(const OutputCause&) = delete;

    // Runs once the count falls below what wakeBelow() was given, on any thread. Set
    // before the cause is counted anywhere.
    void setWake(std::function<void()> wake) { m_wake = std::move(wake); }

    void add(std::size_t bytes);
    // wake false: no wake-up is run (a queue that goes away while its server stops).
    void release(std::size_t bytes, bool wake = true);
    // True when less than bytes waits; otherwise the wake-up runs once it does.
    bool wakeBelow(std::size_t bytes);
    // Someone waits for it to fall (until the wake-up runs).
    bool isWaitedOn() const { return m_wakeBelow.load() != 0; }

    // The cause of the output made on this thread while a scope lasts; none outside.
    static OutputCause* current();
    class Scope
    {
    public:
        // Null leaves the cause that stands.
        explicit Scope(OutputCause* cause);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        OutputCause* m_outer;
    };

private:
    std::function<void()> m_wake;
    std::atomic<std::size_t> m_waiting{0};
    std::atomic<std::size_t> m_wakeBelow{0};
};

} // namespace Kst
