// A busy budget bounds a run of writes that each meet a held lock: together
// they wait the budget, not a busy timeout apiece; a lock let go within the
// budget still lets the write through.

#include "storage/SQLiteBusyBudget.h"
#include "storage/SQLiteConnectionSettings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using KstStorage::SQLiteBusyBudget;
using KstStorage::SQLiteConnectionSettings;

class SQLiteBusyBudgetTest : public testing::Test
{
protected:
    SQLiteBusyBudgetTest()
    {
        SQLiteConnectionSettings::setBusyTimeout(2000);
        holder = openBudgetTestDatabase();
        sqlite3_exec(holder, "CREATE TABLE t (v INTEGER);", nullptr, nullptr, nullptr);
        writer = openBudgetTestDatabase();
    }
    ~SQLiteBusyBudgetTest() override
    {
        sqlite3_close(writer);
        sqlite3_close(holder);
        SQLiteConnectionSettings::setBusyTimeout(SQLiteConnectionSettings::DefaultBusyTimeoutMilliseconds);
        std::filesystem::remove_all(folder);
    }
    sqlite3* openBudgetTestDatabase()
    {
        sqlite3* db = nullptr;
        sqlite3_open((folder / "budget.db").string().c_str(), &db);
        SQLiteConnectionSettings::apply(db);
        return db;
    }
    int write() { return sqlite3_exec(writer, "INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr); }

    const std::filesystem::path folder = KstTest::makeTempFolder("busy-budget");
    sqlite3* holder = nullptr;
    sqlite3* writer = nullptr;
};

TEST_F(SQLiteBusyBudgetTest, WritesThatMeetAHeldLockWaitTheBudgetInAll)
{
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto start = std::chrono::steady_clock::now();
    {
        SQLiteBusyBudget budget(300ms);
        for (int attempt = 0; attempt < 3; ++attempt)
            EXPECT_EQ(write(), SQLITE_BUSY) << attempt;
    }
    // Three busy timeouts would be 6 s; even one is 2 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
    EXPECT_FALSE(SQLiteBusyBudget::deadline());
    sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
}

TEST_F(SQLiteBusyBudgetTest, ALockLetGoWithinTheBudgetLetsTheWriteThrough)
{
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([this] {
        std::this_thread::sleep_for(100ms);
        sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
    });
    SQLiteBusyBudget outer(10s);
    {
        // The earlier deadline holds.
        SQLiteBusyBudget inner(20s);
        EXPECT_LE(*SQLiteBusyBudget::deadline(), std::chrono::steady_clock::now() + 10s);
        EXPECT_EQ(write(), SQLITE_OK);
    }
    release.join();
}

} // namespace
