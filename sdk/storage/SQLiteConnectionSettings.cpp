#include "storage/SQLiteConnectionSettings.h"

#include <sqlite3.h>

#include <atomic>

namespace KstStorage {

namespace {
std::atomic<int> busyTimeoutMilliseconds{SQLiteConnectionSettings::DefaultBusyTimeoutMilliseconds};
}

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
    sqlite3_busy_timeout(db, busyTimeout());
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

} // namespace KstStorage
