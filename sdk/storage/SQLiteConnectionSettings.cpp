#include "storage/SQLiteConnectionSettings.h"

#include <sqlite3.h>

namespace KstStorage {

void SQLiteConnectionSettings::apply(sqlite3* db)
{
    if (!db)
        return;
    sqlite3_busy_timeout(db, BusyTimeoutMilliseconds);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

} // namespace KstStorage
