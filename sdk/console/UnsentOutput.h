#pragma once

#include "console/OutputRoom.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace Kst {

class OutputCause;

// What others wait for in one connection's unsent output: which connection made which
// of its bytes, how full it is (its level in the server's OutputRoom) and whether it
// moves. Output moves while the socket, or the peer from the socket, takes some of it now
// and then; once nothing has been taken for the stall time, nobody waits for it any more: its makers are told
// it went, what is queued after it is counted for nobody, and it stops holding back
// lines and replies, until the socket takes a byte again. It has no lock: its owner
// calls it under the lock that guards the queue, and runs what a call leaves to do
// (Settled) once that lock is released.
class UnsentOutput
{
public:
    using Clock = std::chrono::steady_clock;

    // Bytes one connection made, up to an offset of the output's stream.
    struct Made
    {
        std::uint64_t end;
        std::size_t bytes;
        std::shared_ptr<OutputCause> maker;
    };

    // What a change leaves to do outside the owner's lock.
    class Settled
    {
    public:
        // Tells the makers what no longer waits and gives waiting lines their turn.
        void run();

    private:
        friend class UnsentOutput;
        std::vector<Made> m_released;
        std::vector<std::function<void()>> m_wake;
    };

    explicit UnsentOutput(OutputRoom& room);
    // Left with bytes only where the server stopped serving: nobody is woken then.
    ~UnsentOutput();

    UnsentOutput(const UnsentOutput&) = delete;
    UnsentOutput& operator=(const UnsentOutput&) = delete;

    // bytes joined the output, made by maker (none: counted for nobody). Held bytes go
    // out after everything queued before releaseHeld().
    void add(std::size_t bytes, const std::shared_ptr<OutputCause>& maker, bool held, Clock::time_point now,
             Settled& settled);
    void releaseHeld();
    // The socket took bytes.
    void sent(std::size_t bytes, Clock::time_point now, Settled& settled);
    // The peer took bytes the socket had taken before: the output moves.
    void moved(Clock::time_point now, Settled& settled);
    // Once nothing was taken for stallTime while bytes wait, it no longer moves.
    void checkMoving(Clock::time_point now, Clock::duration stallTime, Settled& settled);
    // Nobody waits for it any more: it is closing, or nothing more joins it.
    void close(Settled& settled);

    std::size_t bytes() const { return m_bytes; }
    bool isMoving() const { return m_moving; }
    // Any thread.
    OutputRoom::Level level() const { return m_level.load(); }

private:
    // Tells every maker its bytes no longer wait.
    void excuse(Settled& settled);
    void updateLevel(Settled& settled);

    OutputRoom& m_room;
    // Offsets in the output's stream: after the last byte queued, sent; the held bytes'.
    std::uint64_t m_queuedEnd = 0;
    std::uint64_t m_sentEnd = 0;
    std::uint64_t m_heldEnd = 0;
    // Bytes a maker waits for, oldest first; of held bytes, by offset among them.
    std::deque<Made> m_made;
    std::vector<Made> m_heldMade;
    std::size_t m_bytes = 0;
    // When the socket last took a byte, or when output began to wait.
    Clock::time_point m_movedAt;
    bool m_moving = true;
    bool m_closed = false;
    std::atomic<OutputRoom::Level> m_level{OutputRoom::Level::Low};
};

} // namespace Kst
