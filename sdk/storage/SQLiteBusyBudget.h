#pragma once

#include <chrono>
#include <optional>

namespace KstStorage {

// While it lives, every busy wait of the SQLite connections on the calling
// thread ends by one deadline, whichever connection and operation meets the
// held lock: a run of operations (the model's store at its end) waits at
// most the budget in all, not a busy timeout per operation. Budgets nest; the
// earlier deadline holds.
class SQLiteBusyBudget
{
public:
    explicit SQLiteBusyBudget(std::chrono::milliseconds budget);
    ~SQLiteBusyBudget();
    SQLiteBusyBudget(const SQLiteBusyBudget&) = delete;
    SQLiteBusyBudget& operator=(const SQLiteBusyBudget&) = delete;

    // The calling thread's deadline, none without a budget.
    static std::optional<std::chrono::steady_clock::time_point> deadline();

private:
    std::optional<std::chrono::steady_clock::time_point> m_previous;
};

} // namespace KstStorage
