#include "storage/SQLiteConnectionSettings.h"

#include "storage/SQLiteBusyBudget.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <thread>

namespace KstStorage {

namespace {
std::atomic<int> busyTimeoutMilliseconds{SQLiteConnectionSettings::DefaultBusyTimeoutMilliseconds};

// SQLite's own busy timeout, which also gives up at the thread's busy budget.
// Its argument is the connection's timeout in milliseconds.
int waitWhileBusy(void* timeout, int count)
{
    using Clock = std::chrono::steady_clock;
    // One busy wait at a time per thread: the handler runs inside the call that met the lock.
    thread_local Clock::time_point firstWait;
    const Clock::time_point now = Clock::now();
    if (count == 0)
        firstWait = now;
    Clock::time_point end = firstWait + std::chrono::milliseconds(reinterpret_cast<std::intptr_t>(timeout));
    if (const std::optional<Clock::time_point> budget = SQLiteBusyBudget::deadline())
        end = std::min(end, *budget);
    if (now >= end)
        return 0;
    // SQLite's steps: short at first, since most locks are held briefly.
    static constexpr int Steps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const std::size_t step = std::min<std::size_t>(static_cast<std::size_t>(count), std::size(Steps) - 1);
    std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(Steps[step]), end - now));
    return 1;
}

} // namespace

void SQLiteConnectionSettings::setBusyTimeout(int milliseconds)
{
    busyTimeoutMilliseconds.store(milliseconds);
}

int SQLiteConnectionSettings::busyTimeout()
{
    return busyTimeoutMilliseconds.load();
}

void SQLiteConnectionSettings::apply(sqlite3* db)
{
    if (!db)
        return;
    sqlite3_busy_handler(db, waitWhileBusy, reinterpret_cast<void*>(static_cast<std::intptr_t>(busyTimeout())));
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

} // namespace KstStorage
