/*
 * Keeps blocks as rows of one SQLite table and can also export or replace the database as a whole.
 * Row operations each prepare a short-lived Statement, bind the name and step it; changes notify
 * the listeners only after the step succeeded. Blocks read and write through loadBlock and
 * storeBlock, while an empty name leads to a block over the whole database. If the database cannot
 * be opened, m_db stays null and the operations fail with a report or a plain false.
 */
#include "storage/SQLiteDataBlockProvider.h"

#include "storage/SQLiteConnectionSettings.h"
#include "storage/SQLiteDataBlock.h"
#include "storage/SQLiteProviderBlock.h"
#include "values/ObjectOutputHandler.h"

#include <sqlite3.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace KstStorage {

namespace {

// A failure line to standard error and to the model's output, which the
// application logs.
__attribute__((format(printf, 1, 2))) void reportStoreFailure(const char* format, ...)
{
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    // Cuts the line at 511 characters and always ends it with a NUL.
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    std::fputs(line, stderr);
    std::string text(line);
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    Kst::objectOutput(Kst::ObjectOutputHandler::AppCategory, 0, text);
}

// One prepared statement, finalised when it goes; a failed preparation is
// written to standard error in the caller's format.
class Statement
{
public:
    Statement(sqlite3* db, const char* sql, const char* failureFormat)
        : m_db(db)
    {
        // A null connection is treated as misuse, so a store that failed to open reports an error
        // here instead of passing null to SQLite.
        const int result = db ? sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) : SQLITE_MISUSE;
        if (result != SQLITE_OK) {
            reportStoreFailure(failureFormat, sqlite3_errstr(result), db ? sqlite3_extended_errcode(db) : 0);
            m_statement = nullptr;
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Finalising a null statement does nothing, so a failed preparation needs no special case.
    ~Statement() { sqlite3_finalize(m_statement); }

    bool prepared() const { return m_statement != nullptr; }
    void bindText(int index, const std::string& text)
    {
        // SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so the string must live
        // and stay unchanged until the statement has been stepped.
        sqlite3_bind_text(m_statement, index, text.c_str(), -1, SQLITE_STATIC);
    }
    void bindBlob(int index, const std::string& bytes)
    {
        // data() is not null even for an empty string, so an empty block is stored as a blob of
        // length 0 and not as NULL.
        sqlite3_bind_blob(m_statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    }
    // The end of the rows and an error both give false.
    bool row() { return m_statement && sqlite3_step(m_statement) == SQLITE_ROW; }
    // Done, and with at least one row changed when asked for.
    bool done(bool needsChange)
    {
        if (!m_statement || sqlite3_step(m_statement) != SQLITE_DONE)
            return false;
        // A DELETE or UPDATE that matches no row still ends with SQLITE_DONE; only the change
        // count shows that nothing happened.
        return !needsChange || sqlite3_changes(m_db) > 0;
    }
    std::string text(int column) const
    {
        // A NULL column gives a null pointer, from which a std::string must not be built.
        const unsigned char* text = sqlite3_column_text(m_statement, column);
        return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
    }
    void blob(int column, std::string& bytes) const
    {
        const int count = sqlite3_column_bytes(m_statement, column);
        // An empty or NULL column leaves bytes as it was, so the caller clears it beforehand.
        if (count > 0)
            bytes.assign(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
                         static_cast<std::size_t>(count));
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

void reportWholeBlock(sqlite3* db, int result)
{
    reportStoreFailure("SQLiteProviderBlock::flush() : %s, errCode = %d\n", sqlite3_errstr(result),
                 db ? sqlite3_extended_errcode(db) : 0);
}

// Copies every page of one connection's main database into the other's.
bool backup(sqlite3* destination, sqlite3* source)
{
    sqlite3_backup* copy = sqlite3_backup_init(destination, "main", source, "main");
    // When the copy cannot start, SQLite leaves the error in the destination connection.
    if (!copy) {
        reportWholeBlock(destination, sqlite3_errcode(destination));
        return false;
    }
    // -1 copies all pages in one step, and success is SQLITE_DONE, not SQLITE_OK. The finish call
    // is due after a failed step too, since it releases the copy.
    const int stepped = sqlite3_backup_step(copy, -1);
    const int finished = sqlite3_backup_finish(copy);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
        // The step's error comes first, being the earlier cause; finish is reported only when the
        // step went through.
        reportWholeBlock(destination, stepped != SQLITE_DONE ? stepped : finished);
        return false;
    }
    return true;
}

// A file that SQLite reads without complaint and that holds the table Blocks.
bool isSoundBlockDatabase(sqlite3* db)
{
    {
        Statement check(db, "PRAGMA integrity_check", "SQLiteProviderBlock::flush() : %s, errCode = %d\n");
        // A sound database answers with the single row "ok", a damaged one with rows of problems.
        // The last row() makes sure that nothing follows the "ok".
        if (!check.row() || check.text(0) != "ok" || check.row())
            return false;
    }
    Statement table(db, "SELECT name FROM sqlite_master WHERE type='table' AND name='Blocks'",
                    "SQLiteProviderBlock::flush() : %s, errCode = %d\n");
    return table.row();
}

} // namespace

SQLiteDataBlockProvider::SQLiteDataBlockProvider(const std::string& path)
    : DataBlockProvider(DefaultWriteLimit)
    , m_path(path)
{
    if (!open())
        return;
    // A file opened again already has the table: that is no failure to report.
    char* message = nullptr;
    // The primary key on Name is what later lets a store replace the row of the same name and
    // makes a rename onto a taken name fail.
    const int result = sqlite3_exec(m_db, "CREATE TABLE IF NOT EXISTS Blocks (Name TEXT PRIMARY KEY, Data BLOB);",
                                    nullptr, nullptr, &message);
    if (result != SQLITE_OK) {
        reportStoreFailure("SQLiteDataBlock::SQLiteDataBlockProvider() : %s, errCode = %d\n", sqlite3_errstr(result),
                     sqlite3_extended_errcode(m_db));
        sqlite3_free(message);
    }
}

bool SQLiteDataBlockProvider::open()
{
    if (sqlite3_open(m_path.c_str(), &m_db) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, so the message is read
        // from it before it is closed.
        reportStoreFailure("Can't open database: %s\n", sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    // The settings belong to the connection, not to the file, so each open applies them again.
    SQLiteConnectionSettings::apply(m_db);
    return true;
}

void SQLiteDataBlockProvider::close()
{
    sqlite3_close(m_db);
    // Null makes later calls fail in an orderly way instead of using a closed connection.
    m_db = nullptr;
}

bool SQLiteDataBlockProvider::reopen()
{
    close();
    // The path may now lead to a new file, so the table is created here as well; the result tells
    // whether the store is usable again.
    return open()
           && sqlite3_exec(m_db, "CREATE TABLE IF NOT EXISTS Blocks (Name TEXT PRIMARY KEY, Data BLOB);", nullptr,
                           nullptr, nullptr)
                  == SQLITE_OK;
}

SQLiteDataBlockProvider::~SQLiteDataBlockProvider()
{
    sqlite3_close(m_db);
}

std::unique_ptr<Kst::DataBlock> SQLiteDataBlockProvider::openWrite(const std::string& name)
{
    if (isBusy())
        return nullptr;
    // The empty name stands for the whole database, not for a row.
    if (name.empty())
        return openWholeBlock(true);
    return std::make_unique<SQLiteDataBlock>(*this, name, true);
}

std::unique_ptr<Kst::DataBlock> SQLiteDataBlockProvider::openRead(const std::string& name)
{
    if (isBusy())
        return nullptr;
    if (name.empty())
        return openWholeBlock(false);
    if (name == "*")
        return openList();
    return std::make_unique<SQLiteDataBlock>(*this, name, false);
}

std::unique_ptr<Kst::DataBlock> SQLiteDataBlockProvider::openWholeBlock(bool forWriting)
{
    // Both directions go through the one temporary file.
    if (m_wholeBlockOpen)
        return nullptr;
    // While this is set, a second whole block is refused, whether for reading or for writing.
    m_wholeBlockOpen = true;
    return std::make_unique<SQLiteProviderBlock>(*this, forWriting);
}

bool SQLiteDataBlockProvider::deleteDataBlock(const std::string& name)
{
    if (isBusy())
        return false;
    Statement statement(m_db, "DELETE FROM Blocks WHERE Name=? ",
                        "SQLiteDataBlockProvider::deleteDataBlock() : %s, errCode = %d\n");
    statement.bindText(1, name);
    // Deleting a name that is not there changes no row, so it returns false and tells nobody.
    if (!statement.done(true))
        return false;
    notifyDeleted(name);
    return true;
}

bool SQLiteDataBlockProvider::renameDataBlock(const std::string& oldName, const std::string& newName)
{
    if (isBusy())
        return false;
    Statement statement(m_db, "UPDATE Blocks SET Name=? WHERE Name=? ",
                        "SQLiteDataBlockProvider::renameDataBlock : %s, errCode = %d\n");
    statement.bindText(1, newName);
    statement.bindText(2, oldName);
    // False both when oldName has no row and when newName is taken, since the primary key then
    // stops the update.
    if (!statement.done(true))
        return false;
    notifyRenamed(oldName, newName);
    return true;
}

bool SQLiteDataBlockProvider::hasDataBlock(const std::string& name)
{
    Statement statement(m_db, "SELECT Name FROM Blocks WHERE Name=? ",
                        "SQLiteDataBlockProvider::hasDataBlock : %s, errCode = %d\n");
    statement.bindText(1, name);
    return statement.row();
}

void SQLiteDataBlockProvider::listBlocks(std::vector<std::string>& names)
{
    names.clear();
    Statement statement(m_db, "SELECT Name FROM Blocks",
                        "SQLiteDataBlockProvider::listBlocks() error: %s, errCode = %d\n");
    // An error ends the loop just as the last row does, so the names read so far remain.
    while (statement.row())
        names.push_back(statement.text(0));
}

bool SQLiteDataBlockProvider::listsBlocks() const
{
    return true;
}

void SQLiteDataBlockProvider::loadBlock(const std::string& name, std::string& bytes)
{
    // Cleared first, so a missing row gives an empty block.
    bytes.clear();
    Statement statement(m_db, "SELECT Data FROM Blocks WHERE Name=? ",
                        "SQLiteDataBlock::SQLiteDataBlock() : %s, errCode = %d\n");
    statement.bindText(1, name);
    if (statement.row())
        statement.blob(0, bytes);
}

bool SQLiteDataBlockProvider::storeBlock(const std::string& name, const std::string& bytes)
{
    // OR REPLACE makes one statement serve new and existing names: a row with the same name gives
    // way to the new one.
    Statement statement(m_db, "INSERT OR REPLACE INTO Blocks (Name, Data) VALUES (?, ? ); ",
                        "SQLiteDataBlock::flush() : %s, errCode = %d\n");
    statement.bindText(1, name);
    statement.bindBlob(2, bytes);
    // An insert that ends with SQLITE_DONE has stored its row, so no change count is needed.
    if (!statement.done(false))
        return false;
    notifyChanged(name);
    return true;
}

bool SQLiteDataBlockProvider::copyDatabaseTo(const std::string& path)
{
    if (!m_db)
        return false;
    sqlite3* copy = nullptr;
    bool copied = false;
    if (sqlite3_open(path.c_str(), &copy) == SQLITE_OK) {
        SQLiteConnectionSettings::apply(copy);
        // The backup replaces whatever database the file at path held before.
        copied = backup(copy, m_db);
    }
    // Also needed when opening failed, as copy may still hold a connection; closing null does
    // nothing.
    sqlite3_close(copy);
    return copied;
}

bool SQLiteDataBlockProvider::replaceDatabaseFrom(const std::string& path)
{
    if (!m_db)
        return false;
    sqlite3* source = nullptr;
    bool replaced = false;
    // Opened read-only, so a missing file is an error and is not created as an empty database.
    const int opened = sqlite3_open_v2(path.c_str(), &source, SQLITE_OPEN_READONLY, nullptr);
    if (opened == SQLITE_OK)
        SQLiteConnectionSettings::apply(source);
    // All checks come before the live database is touched, and the copy is the last step.
    // m_databaseCheck is an optional further test: when it is not set, a sound file with the table
    // Blocks is enough.
    if (opened != SQLITE_OK)
        reportWholeBlock(source, opened);
    else if (!isSoundBlockDatabase(source) || (m_databaseCheck && !m_databaseCheck(path)))
        reportStoreFailure("SQLiteProviderBlock::flush() : not a database of blocks, live database kept\n");
    else
        replaced = backup(m_db, source);
    sqlite3_close(source);
    // Any block may have changed, so the listeners get one reload instead of a notice per name,
    // and only after a complete copy.
    if (replaced)
        notifyReloaded();
    return replaced;
}

} // namespace KstStorage
