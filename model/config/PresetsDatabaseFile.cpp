/*
 * Decides whether a presets database on disk can be used, has to be moved aside or may be
 * replaced, and prepares files for that exchange. The functions share no state but the file
 * itself: each SQLite step opens its own connection and closes it before returning.
 * keepIfUnreadable asks holdsNothing first and readability second, and moves the file only on a
 * definite verdict. check is the stricter gate: it compares the whole schema, where readability
 * asks for a Presets table and a quick check.
 */
#include "config/PresetsDatabaseFile.h"

#include "common/SetAsideFile.h"
#include "platform/FullDisk.h"
#include "storage/SQLiteBusyBudget.h"
#include "storage/SQLiteConnectionSettings.h"
#include "values/ObjectOutputHandler.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace {

struct Closer
{
    // sqlite3_close refuses to close while a statement is still open, so a Statement must be
    // declared after its Connection and thereby destroyed before it.
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
typedef std::unique_ptr<sqlite3, Closer> Connection;

struct Finalizer
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
typedef std::unique_ptr<sqlite3_stmt, Finalizer> Statement;

Connection openFile(const std::string& path, int flags)
{
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
    // SQLite usually hands back a handle even when opening fails, so it is owned before the code
    // is looked at; otherwise the failure path would leak it.
    Connection db(raw);
    if (opened != SQLITE_OK)
        return Connection();
    KstStorage::SQLiteConnectionSettings::apply(raw);
    return db;
}

// A null Statement means the SQL could not be compiled. Callers test for that before stepping.
Statement prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return Statement();
    }
    return Statement(raw);
}

std::string column(sqlite3_stmt* statement, int index)
{
    // SQL NULL comes back as a null pointer, which must not reach the string constructor, so it
    // reads as empty text. The text is copied because SQLite's pointer lasts only until the next
    // step or finalize.
    const unsigned char* text = sqlite3_column_text(statement, index);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// (name, declared type, position in the primary key) of every column.
typedef std::set<std::tuple<std::string, std::string, int>> TableColumns;

// The table name is pasted into the SQL, so it must hold no double quote. A table that does not
// exist yields no rows and still returns true with an empty set; the caller's comparison catches
// that.
bool columnsOf(sqlite3* db, const std::string& table, TableColumns& columns)
{
    Statement info = prepare(db, "PRAGMA table_info(\"" + table + "\")");
    if (!info)
        return false;
    int stepped;
    while ((stepped = sqlite3_step(info.get())) == SQLITE_ROW)
        columns.emplace(column(info.get(), 1), column(info.get(), 2), sqlite3_column_int(info.get(), 5));
    return stepped == SQLITE_DONE;
}

// A failure that says what the file is, as against one of the moment.
bool isVerdictOnTheFile(int code)
{
    // Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267,
    // and 267 & 0xff gives 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

void reportDatabase(const std::string& line)
{
    Kst::objectOutput(Kst::ObjectOutputHandler::AppCategory, 0, line);
}

} // namespace

PresetsDatabaseFile::Readability PresetsDatabaseFile::readability(const std::string& path, std::string& reason)
{
    // Opened for writing because rolling back a leftover journal needs it, and without the create
    // flag so that a missing path does not become a new file. A failure to open says nothing about
    // the contents, hence Unknown.
    Connection db = openFile(path, SQLITE_OPEN_READWRITE);
    if (!db) {
        reason = "the file cannot be opened";
        return Readability::Unknown;
    }
    // Must be called right after the failing call, since sqlite3_errmsg describes the connection's
    // latest one.
    const auto failed = [&db, &reason](int code, const char* what) {
        reason = std::string(what) + ": " + sqlite3_errmsg(db.get());
        return isVerdictOnTheFile(code) ? Readability::Unreadable : Readability::Unknown;
    };
    sqlite3_stmt* raw = nullptr;
    // SQLite reads the file lazily, so one that is no database usually passes the open and fails
    // first here.
    int code = sqlite3_prepare_v2(db.get(), "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='Presets'",
                                  -1, &raw, nullptr);
    Statement tables(raw);
    if (code != SQLITE_OK)
        return failed(code, "the file is no readable database");
    code = sqlite3_step(tables.get());
    if (code != SQLITE_ROW)
        return failed(code, "the file is no readable database");
    if (sqlite3_column_int(tables.get(), 0) != 1) {
        reason = "the database holds no presets table";
        return Readability::Unreadable;
    }
    // Finalizing the first statement ends its read before the check starts. Clearing raw keeps the
    // finalized pointer from being owned a second time.
    tables.reset();
    raw = nullptr;
    code = sqlite3_prepare_v2(db.get(), "PRAGMA quick_check(1)", -1, &raw, nullptr);
    Statement quick(raw);
    // One code carries a failed prepare or a failed step into the single test below. A healthy
    // database answers with one row, "ok".
    if (code == SQLITE_OK)
        code = sqlite3_step(quick.get());
    if (code != SQLITE_ROW)
        return failed(code, "the database cannot be checked");
    const std::string verdict = column(quick.get(), 0);
    if (verdict != "ok") {
        reason = "the database is damaged: " + verdict;
        return Readability::Unreadable;
    }
    return Readability::Readable;
}

PresetsDatabaseFile::Disposal PresetsDatabaseFile::keepIfUnreadable(const std::string& path)
{
    std::error_code error;
    // symlink_status looks at the entry itself, so a dangling link counts as present. Such a link
    // is no regular file to holdsNothing, cannot be opened by readability, and so ends as
    // LeftInPlace.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        return Disposal::None;
    // The model's own leftover, not the user's: the factory restore replaces it.
    if (holdsNothing(path))
        return Disposal::None;
    std::string reason;
    const Readability readable = readability(path, reason);
    if (readable == Readability::Readable)
        return Disposal::None;
    if (readable == Readability::Unknown) {
        reportDatabase("The presets database " + path + " could not be checked (" + reason + "); it is used as it is");
        return Disposal::LeftInPlace;
    }
    const SetAsideFile::Outcome outcome = SetAsideFile::moveAside(path, "unreadable");
    // The path is looked at again after the move, because the result has to tell the caller
    // whether the place is free now.
    const bool inPlace = std::filesystem::exists(std::filesystem::symlink_status(path, error));
    reportDatabase("The presets database " + path + " cannot be read (" + reason + ") and " + outcome.told()
                   + (inPlace ? "; it is left in place" : ""));
    return inPlace ? Disposal::LeftInPlace : Disposal::MovedAside;
}

bool PresetsDatabaseFile::holdsNothing(const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (!std::filesystem::exists(status))
        return true;
    if (!std::filesystem::is_regular_file(status))
        return false;
    // A journal or log can hold data the main file lacks, so this test comes before an empty file
    // is accepted: "p.db" of size 0 beside "p.db-wal" does not count as holding nothing.
    for (const char* companion : {"-journal", "-wal"}) {
        if (std::filesystem::exists(std::filesystem::symlink_status(path + companion, error)))
            return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return false;
    if (size == 0)
        return true;
    // A file someone holds is not judged now, nor waited for: it counts as the user's.
    KstStorage::SQLiteBusyBudget noWait(std::chrono::milliseconds(0));
    Connection db = openFile(path, SQLITE_OPEN_READONLY);
    if (!db)
        return false;
    Statement schema = prepare(db.get(), "SELECT type, name FROM sqlite_master");
    if (!schema)
        return false;
    bool blocks = false;
    int stepped;
    while ((stepped = sqlite3_step(schema.get())) == SQLITE_ROW) {
        const std::string type = column(schema.get(), 0);
        const std::string name = column(schema.get(), 1);
        // The text primary key of "Blocks" brings its own index, sqlite_autoindex_Blocks_1, which
        // is accepted. Anything else, even an empty "Presets" table, means the file is not a mere
        // leftover.
        if (type == "table" && name == "Blocks")
            blocks = true;
        else if (type != "index" || name.rfind("sqlite_autoindex_Blocks_", 0) != 0)
            return false;
    }
    if (stepped != SQLITE_DONE)
        return false;
    if (!blocks)
        return true;
    Statement rows = prepare(db.get(), "SELECT count(*) FROM \"Blocks\"");
    // A failed prepare or step gives false, so a table that cannot be counted is treated as
    // holding rows.
    return rows && sqlite3_step(rows.get()) == SQLITE_ROW && sqlite3_column_int64(rows.get(), 0) == 0;
}

void PresetsDatabaseFile::reportFactoryRestore(const std::string& path, bool restored, const std::string& failure)
{
    if (restored) {
        reportDatabase("The presets database " + path + " was made from the factory presets");
        return;
    }
    // A full disk takes the place of the given failure text, so the message names the cause the
    // user can act on.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    reportDatabase("The factory presets could not be written to " + path + " ("
                   + (Kst::diskIsFull(folder) ? "the disk holding " + folder + " is full" : failure)
                   + "); the offline processor has no stored presets");
}

bool PresetsDatabaseFile::check(const std::string& path, std::string& reason)
{
    Connection db = openFile(path, SQLITE_OPEN_READONLY);
    if (!db) {
        reason = "the file is no database";
        return false;
    }
    Statement integrity = prepare(db.get(), "PRAGMA integrity_check");
    if (!integrity || sqlite3_step(integrity.get()) != SQLITE_ROW || column(integrity.get(), 0) != "ok") {
        reason = "the database fails its integrity check";
        return false;
    }

    // The number is the position in the primary key, 1 for the first key column and 0 for none.
    // Sets ignore column order, but names and declared types must match exactly.
    const std::map<std::string, TableColumns> expected = {
        {"Blocks", {{"Name", "TEXT", 1}, {"Data", "BLOB", 0}}},
        {"Presets",
         {{"NameID", "TEXT", 1}, {"BuilderConfig", "TEXT", 0}, {"PresetName", "TEXT", 0}, {"Settings", "TEXT", 0}}},
    };
    std::set<std::string> tables;
    Statement schema = prepare(db.get(), "SELECT type, name, tbl_name, sql FROM sqlite_master");
    if (!schema) {
        reason = "the schema cannot be read";
        return false;
    }
    int stepped;
    while ((stepped = sqlite3_step(schema.get())) == SQLITE_ROW) {
        const std::string type = column(schema.get(), 0);
        const std::string name = column(schema.get(), 1);
        const std::string table = column(schema.get(), 2);
        // An index SQLite makes for a key has no SQL text, while one made by CREATE INDEX keeps
        // its statement. Both the null text and a name such as sqlite_autoindex_Presets_1 are
        // required.
        const bool keyIndex = type == "index" && sqlite3_column_type(schema.get(), 3) == SQLITE_NULL
                              && expected.count(table) && name.rfind("sqlite_autoindex_" + table + "_", 0) == 0;
        if (type == "table" && expected.count(name) && table == name)
            tables.insert(name);
        else if (!keyIndex) {
            reason = "the database holds the " + type + " \"" + name + "\"";
            return false;
        }
    }
    if (stepped != SQLITE_DONE) {
        reason = "the schema cannot be read";
        return false;
    }
    // The loop above refuses what is extra; this one finds what is absent or shaped differently.
    for (const auto& table : expected) {
        TableColumns columns;
        if (!tables.count(table.first) || !columnsOf(db.get(), table.first, columns) || columns != table.second) {
            reason = "the table \"" + table.first + "\" is missing or has other columns";
            return false;
        }
    }
    return true;
}

void PresetsDatabaseFile::settle(const std::string& path)
{
    Connection db = openFile(path, SQLITE_OPEN_READWRITE);
    if (!db)
        return;
    // Opening alone does not touch a leftover journal; the first read triggers the rollback. The
    // count is discarded, and a failure is not reported.
    sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
}

bool PresetsDatabaseFile::createBlocksTable(const std::string& path)
{
    // Creates the file when it is missing. A "Blocks" table already there is kept with its rows,
    // so repeated calls change nothing.
    Connection db = openFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    return db
           && sqlite3_exec(db.get(),
                           "CREATE TABLE IF NOT EXISTS \"Blocks\" (\"Name\" TEXT PRIMARY KEY, \"Data\" BLOB);", nullptr,
                           nullptr, nullptr)
                  == SQLITE_OK;
}

bool PresetsDatabaseFile::sync(const std::string& path)
{
    // Read-only is enough for fsync, and a folder can be opened no other way.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}
