#include "console/OutputRoom.h"

#include <utility>

namespace Kst {

OutputRoom::OutputRoom(std::size_t othersLinesWaitAbove, std::size_t resultWaitsAbove)
    : m_linesMark(othersLinesWaitAbove)
    , m_resultMark(resultWaitsAbove)
{
}

OutputRoom::Level OutputRoom::levelOf(std::size_t unsent) const
{
    if (unsent > m_linesMark)
        return Level::OverLinesMark;
    return unsent > m_resultMark ? Level::OverResultMark : Level::Low;
}

void OutputRoom::changed(Level from, Level to, std::vector<std::function<void()>>& wake)
{
    if (from == to)
        return;
    if (from == Level::Low)
        ++m_overResultMark;
    else if (to == Level::Low)
        --m_overResultMark;
    if (to == Level::OverLinesMark) {
        ++m_overLinesMark;
        return;
    }
    if (from != Level::OverLinesMark)
        return;
    // Counted down first: a line that looks after this runs; one that looked before is
    // listed by now and woken here.
    --m_overLinesMark;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each looks again: another connection may still be over the mark.
    for (auto& waiter : m_waiters)
        wake.push_back(std::move(waiter.second));
    m_waiters.clear();
}

bool OutputRoom::lineMayRun(Level own, const void* waiter, std::function<void()> wake)
{
    // Its own output holds back only its own lines, by the pace of what it made.
    const auto othersOver = [this, own] {
        return m_overLinesMark.load() > (own == Level::OverLinesMark ? 1u : 0u);
    };
    if (!othersOver())
        return true;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!othersOver())
        return true;
    m_waiters.emplace(waiter, std::move(wake));
    return false;
}

std::size_t OutputRoom::waitingLines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waiters.size();
}

void OutputRoom::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waiters.clear();
}

} // namespace Kst
