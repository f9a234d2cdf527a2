/*
 * Keeps account of unsent bytes by running stream offsets. add records where a maker's bytes end,
 * and sent moves the offset forward and hands over the records it has passed. Changes that affect
 * fullness or movement end in updateLevel, which reports the new level to the room. Makers and
 * wake calls are only collected in Settled, for run to carry out later.
 */
#include "console/UnsentOutput.h"

#include "console/OutputCause.h"

#include <algorithm>
#include <utility>

namespace Kst {

void UnsentOutput::Settled::run()
{
    for (const Made& made : m_released)
        made.maker->release(made.bytes);
    m_released.clear();
    for (const std::function<void()>& wake : m_wake)
        wake();
    m_wake.clear();
}

UnsentOutput::UnsentOutput(OutputRoom& room)
    : m_room(room)
{
}

UnsentOutput::~UnsentOutput()
{
    for (const Made& made : m_made)
        made.maker->release(made.bytes, false);
    for (const Made& made : m_heldMade)
        made.maker->release(made.bytes, false);
}

void UnsentOutput::add(std::size_t bytes, const std::shared_ptr<OutputCause>& maker, bool held,
                       Clock::time_point now, Settled& settled)
{
    if (m_closed)
        return;
    // Waiting starts with the first byte, so an idle time before it does not count as a stall.
    if (m_bytes == 0)
        m_movedAt = now;
    m_bytes += bytes;
    std::uint64_t& end = held ? m_heldEnd : m_queuedEnd;
    end += bytes;
    // Output that does not move makes nobody wait.
    if (maker && m_moving) {
        Made made{end, bytes, maker};
        if (held)
            m_heldMade.push_back(std::move(made));
        else
            m_made.push_back(std::move(made));
        maker->add(bytes);
    }
    updateLevel(settled);
}

// Held offsets count from 0 and are moved behind the queue: with 100 bytes queued, held ends 20
// and 50 become 120 and 150. The loop therefore needs m_queuedEnd before it grows.
void UnsentOutput::releaseHeld()
{
    for (Made& made : m_heldMade) {
        made.end += m_queuedEnd;
        m_made.push_back(std::move(made));
    }
    m_heldMade.clear();
    m_queuedEnd += m_heldEnd;
    m_heldEnd = 0;
}

void UnsentOutput::sent(std::size_t bytes, Clock::time_point now, Settled& settled)
{
    if (m_closed || bytes == 0)
        return;
    m_bytes -= std::min(bytes, m_bytes);
    m_sentEnd += bytes;
    m_movedAt = now;
    m_moving = true;
    // A record goes only when its last byte is sent: one that ends at 150 stays at 149.
    while (!m_made.empty() && m_made.front().end <= m_sentEnd) {
        settled.m_released.push_back(std::move(m_made.front()));
        m_made.pop_front();
    }
    updateLevel(settled);
}

void UnsentOutput::moved(Clock::time_point now, Settled& settled)
{
    if (m_closed)
        return;
    m_movedAt = now;
    m_moving = true;
    updateLevel(settled);
}

void UnsentOutput::checkMoving(Clock::time_point now, Clock::duration stallTime, Settled& settled)
{
    if (!m_moving || m_bytes == 0 || now - m_movedAt < stallTime)
        return;
    // The bytes stay counted in m_bytes, so the level is right again once output moves.
    m_moving = false;
    excuse(settled);
    updateLevel(settled);
}

void UnsentOutput::close(Settled& settled)
{
    if (m_closed)
        return;
    m_closed = true;
    excuse(settled);
    updateLevel(settled);
}

void UnsentOutput::excuse(Settled& settled)
{
    for (Made& made : m_made)
        settled.m_released.push_back(std::move(made));
    for (Made& made : m_heldMade)
        settled.m_released.push_back(std::move(made));
    m_made.clear();
    m_heldMade.clear();
}

void UnsentOutput::updateLevel(Settled& settled)
{
    // Closed or stalled output counts as low, however many bytes wait.
    const OutputRoom::Level level = m_closed || !m_moving ? OutputRoom::Level::Low : m_room.levelOf(m_bytes);
    const OutputRoom::Level was = m_level.exchange(level);
    m_room.changed(was, level, settled.m_wake);
}

} // namespace Kst
