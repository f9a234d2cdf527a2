#pragma once

struct sqlite3;

namespace KstStorage {

// What every SQLite connection of the program is given once it is open: a
// busy timeout, so that a reader elsewhere (a backup, a viewer, another
// connection) makes a write wait a moment instead of failing at once, and
// the defensive settings, so that a file written by someone else cannot make
// the connection run its code. A busy wait also ends at the thread's
// SQLiteBusyBudget.
class SQLiteConnectionSettings
{
public:
    // Long enough to outwait a reader of a second or two, short enough that
    // a write held up for good still fails within the exit's time.
    static constexpr int DefaultBusyTimeoutMilliseconds = 5000;

    static void apply(sqlite3* db);
    // For the connections opened from now on; a test that holds a lock on
    // purpose shortens it rather than wait for the failure it expects.
    static void setBusyTimeout(int milliseconds);
    static int busyTimeout();
};

} // namespace KstStorage
