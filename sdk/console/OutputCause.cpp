#include "console/OutputCause.h"

namespace Kst {

namespace {

thread_local OutputCause* currentCause = nullptr;

} // namespace

void OutputCause::add(std::size_t bytes)
{
    m_waiting.fetch_add(bytes);
}

void OutputCause::release(std::size_t bytes, bool wake)
{
    const std::size_t left = m_waiting.fetch_sub(bytes) - bytes;
    std::size_t below = m_wakeBelow.load();
    // The exchange makes the wake-up run once, whoever gets there first.
    if (wake && below != 0 && left < below && m_wakeBelow.compare_exchange_strong(below, 0) && m_wake)
        m_wake();
}

bool OutputCause::wakeBelow(std::size_t bytes)
{
    m_wakeBelow.store(bytes);
    // A release between the two is seen here, or it sees the wish and wakes.
    if (m_waiting.load() >= bytes)
        return false;
    std::size_t expected = bytes;
    m_wakeBelow.compare_exchange_strong(expected, 0);
    return true;
}

OutputCause* OutputCause::current()
{
    return currentCause;
}

OutputCause::Scope::Scope(OutputCause* cause)
    : m_outer(currentCause)
{
    if (cause)
        currentCause = cause;
}

OutputCause::Scope::~Scope()
{
    currentCause = m_outer;
}

} // namespace Kst
