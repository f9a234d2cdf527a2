#pragma once

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <optional>
#include <string>

namespace KstTest {

// The first column of the first row a query gives on a database opened read-only
// (the text bound to its one "?" when given); nothing when there is no such row
// or the database cannot be read.
inline std::optional<std::string> queryText(const std::string& database, const char* query,
                                            const std::optional<std::string>& parameter = std::nullopt)
{
    std::optional<std::string> result;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(database.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, query, -1, &statement, nullptr) == SQLITE_OK) {
            if (parameter)
                sqlite3_bind_text(statement, 1, parameter->c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(statement, 0);
                result = text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(handle);
    return result;
}

// The "Settings" text of a presets row ("0", "globals", a slot); nothing without the row.
inline std::optional<std::string> storedPresetSettings(const std::string& database, const std::string& key)
{
    return queryText(database, "SELECT Settings FROM Presets WHERE NameID = ?", key);
}

// "ok" when SQLite finds the database sound.
inline std::string integrityCheck(const std::string& database)
{
    return queryText(database, "PRAGMA integrity_check").value_or("unreadable");
}

// Runs statements on a database, failing the test with SQLite's message.
inline void executeSql(const std::string& database, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(result, SQLITE_OK) << text;
}

} // namespace KstTest
