/*
 * Keeps one deadline per thread, which scoped objects bring forward and put back.
 */
#include "storage/SQLiteBusyBudget.h"

namespace KstStorage {

namespace {

std::optional<std::chrono::steady_clock::time_point>& threadDeadline()
{
    thread_local std::optional<std::chrono::steady_clock::time_point> deadline;
    return deadline;
}

} // namespace

SQLiteBusyBudget::SQLiteBusyBudget(std::chrono::milliseconds budget)
    : m_previous(threadDeadline())
{
    const std::chrono::steady_clock::time_point end = std::chrono::steady_clock::now() + budget;
    // With 2 s left outside, an inner budget of 5 s changes nothing, while one of 1 s holds until
    // it is destroyed.
    if (!m_previous || end < *m_previous)
        threadDeadline() = end;
}

SQLiteBusyBudget::~SQLiteBusyBudget()
{
    // Correct only when budgets end in reverse order on the thread that made them.
    threadDeadline() = m_previous;
}

std::optional<std::chrono::steady_clock::time_point> SQLiteBusyBudget::deadline()
{
    return threadDeadline();
}

} // namespace KstStorage
