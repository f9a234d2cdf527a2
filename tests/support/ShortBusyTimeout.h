#pragma once

#include "storage/SQLiteConnectionSettings.h"

namespace KstTest {

// While it lives, SQLite connections opened give up on a held lock almost at
// once: for tests that hold a lock on purpose and expect the failure.
class ShortBusyTimeout
{
public:
    ShortBusyTimeout()
        : m_saved(KstStorage::SQLiteConnectionSettings::busyTimeout())
    {
        KstStorage::SQLiteConnectionSettings::setBusyTimeout(50);
    }
    ~ShortBusyTimeout() { KstStorage::SQLiteConnectionSettings::setBusyTimeout(m_saved); }
    ShortBusyTimeout(const ShortBusyTimeout&) = delete;
    ShortBusyTimeout& operator=(const ShortBusyTimeout&) = delete;

private:
    int m_saved;
};

} // namespace KstTest
