/*
 * Keeps JSON records as rows of one SQLite table: one column holds the key, the others hold a
 * member's value each as JSON text. Row and table operations run inside withConnection, which
 * takes the recursive mutex, opens the connection when needed and closes it afterwards when
 * m_autoClose is set. A transaction switches that closing off until it is ended or rolled back.
 * Table and column names become part of the SQL text and are checked first, while keys and values
 * are bound as parameters.
 */
#include "common/SQLiteKeyedTable.h"

#include "storage/SQLiteConnectionSettings.h"
#include "values/ObjectOutputHandler.h"

#include <sqlite3.h>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

// Statements are locals of the operation that uses them, so they are finalized before
// withConnection closes the connection; sqlite3_close refuses while one is left.
struct StatementDeleter
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
typedef std::unique_ptr<sqlite3_stmt, StatementDeleter> Statement;

struct ValueDeleter
{
    void operator()(sqlite3_value* value) const { sqlite3_value_free(value); }
};
typedef std::unique_ptr<sqlite3_value, ValueDeleter> OwnedValue;

// Compiles the statement; the result code of the compilation.
int prepare(sqlite3* db, const std::string& sql, Statement& statement)
{
    sqlite3_stmt* raw = nullptr;
    const int result = sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
    statement.reset(raw);
    return result;
}

// "gain_2" passes, "2gain" and "" do not. Names cannot be bound as parameters and quotedIdentifier
// escapes nothing, so a name must pass here before it goes into SQL text.
bool isPlainName(const std::string& name)
{
    if (name.empty())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

std::string quotedIdentifier(const std::string& name)
{
    return "\"" + name + "\"";
}

void reportBadName()
{
    SQLiteKeyedTable::report("SQL error: table or column name is not a plain identifier");
}

// The member names of a record, or false when the record is neither an
// object nor null or names a column that is not a plain identifier.
bool memberNames(const Json::Value& record, std::vector<std::string>& names)
{
    names.clear();
    // Null stands for a record without columns: insertOrReplace then writes the key alone.
    if (record.isNull())
        return true;
    if (!record.isObject())
        return false;
    names = record.getMemberNames();
    for (const std::string& name : names) {
        if (!isPlainName(name)) {
            reportBadName();
            return false;
        }
    }
    return true;
}

// SQLITE_STATIC makes SQLite keep the pointer and no copy, so the text must stay in place until
// the statement has been stepped.
bool bindText(sqlite3_stmt* statement, int index, const std::string& text)
{
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) == SQLITE_OK;
}

// The first member of a record document when it holds an object.
bool firstRecord(const Json::Value& document, std::string& key)
{
    if (!document.isObject() || document.empty())
        return false;
    // jsoncpp lists members sorted by name, so {"b":{},"a":{}} gives "a"; the other members are
    // ignored.
    key = document.getMemberNames().front();
    return document[key].isObject();
}

} // namespace

// A failed open is not final: m_db stays null and the next operation tries again.
SQLiteKeyedTable::SQLiteKeyedTable(const std::string& path, const std::string& table, const std::string& keyColumn)
    : m_path(path)
    , m_table(table)
    , m_keyColumn(keyColumn)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    open();
}

SQLiteKeyedTable::~SQLiteKeyedTable()
{
    close();
}

bool SQLiteKeyedTable::open()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_db)
        return true;
    sqlite3* db = nullptr;
    if (sqlite3_open(m_path.c_str(), &db) != SQLITE_OK) {
        // A failed open usually still hands out a handle; its message has to be read before the
        // close frees it.
        fail(std::string("Can't open database: ") + (db ? sqlite3_errmsg(db) : "out of memory"));
        sqlite3_close(db);
        return false;
    }
    KstStorage::SQLiteConnectionSettings::apply(db);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
    m_db = db;
    return true;
}

void SQLiteKeyedTable::close()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_db)
        return;
    const int result = sqlite3_close(m_db);
    if (result != SQLITE_OK)
        fail("SQL error dtor: " + std::to_string(result));
    m_db = nullptr;
}

// Returns false without running the operation when the database cannot be opened. The mutex is
// recursive because open() and close() take it again.
bool SQLiteKeyedTable::withConnection(const std::function<bool()>& operation)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!open())
        return false;
    const bool result = operation();
    if (m_autoClose)
        close();
    return result;
}

// Needs an open m_db. SQLite allocates the message, so it is freed here; sqlite3_errstr stands in
// when there is none.
bool SQLiteKeyedTable::execute(const std::string& sql)
{
    char* message = nullptr;
    const int result = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message);
    if (result != SQLITE_OK)
        fail(std::string("SQL error: ") + (message ? message : sqlite3_errstr(result)));
    sqlite3_free(message);
    return result == SQLITE_OK;
}

// The constructor and setTable take any text, so the operations ask here before they build SQL. A
// bad name is reported but leaves lastError() as it was.
bool SQLiteKeyedTable::namesArePlain() const
{
    if (isPlainName(m_table) && isPlainName(m_keyColumn))
        return true;
    reportBadName();
    return false;
}

bool SQLiteKeyedTable::tableExists()
{
    return withConnection([this] {
        if (!namesArePlain())
            return false;
        const std::string sql =
            "SELECT *  FROM " + quotedIdentifier(m_table) + " WHERE " + quotedIdentifier(m_keyColumn) + "='0';";
        Statement statement;
        // SQLite looks the table up while compiling, so a successful compile is the answer;
        // whether the row exists does not matter.
        if (prepare(m_db, sql, statement) != SQLITE_OK)
            return false;
        sqlite3_step(statement.get());
        return true;
    });
}

// For table t, {"gain":null,"keyID":"id"} gives the columns "id" TEXT PRIMARY KEY and "gain" TEXT.
// Only the value of keyID is read. A table that exists already is left as it is and counts as
// success.
bool SQLiteKeyedTable::createTable(const Json::Value& layout)
{
    return withConnection([&] {
        if (!layout.isObject() && !layout.isNull())
            return false;
        std::vector<std::string> names;
        if (layout.isObject())
            names = layout.getMemberNames();
        // Looked up before any SQL is built, because the key column has to come first (copyRowOpen
        // relies on it) while the members come sorted. The name stays in m_keyColumn for later
        // operations; a keyID that is not a string leaves the old one.
        for (const std::string& name : names) {
            if (name == "keyID") {
                if (layout[name].isString())
                    m_keyColumn = layout[name].asString();
                break;
            }
        }
        if (m_keyColumn.empty() || !namesArePlain())
            return false;
        std::string sql = "CREATE TABLE IF NOT EXISTS " + quotedIdentifier(m_table) + " ("
                          + quotedIdentifier(m_keyColumn) + " TEXT PRIMARY KEY";
        for (const std::string& name : names) {
            if (name == "keyID")
                continue;
            if (!isPlainName(name)) {
                reportBadName();
                return false;
            }
            sql += ", " + quotedIdentifier(name) + " TEXT";
        }
        sql += ");";
        return execute(sql);
    });
}

bool SQLiteKeyedTable::beginTransaction()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // With auto-close on, the connection would close after the next operation and take the
    // transaction with it, so it stays off until finishTransaction puts the saved value back.
    m_savedAutoClose = m_autoClose;
    m_autoClose = false;
    // IMMEDIATE takes the write lock now, so a competing writer makes this call fail and not a
    // later write.
    if (open() && execute("BEGIN IMMEDIATE TRANSACTION;"))
        return true;
    m_autoClose = m_savedAutoClose;
    if (m_autoClose)
        close();
    return false;
}

bool SQLiteKeyedTable::endTransaction()
{
    return finishTransaction("END TRANSACTION;");
}

bool SQLiteKeyedTable::rollbackTransaction()
{
    return finishTransaction("ROLLBACK TRANSACTION;");
}

// Restores auto-close whether or not the statement worked. If that closes the connection after a
// failed END, SQLite rolls back what is uncommitted.
bool SQLiteKeyedTable::finishTransaction(const char* sql)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const bool finished = m_db && execute(sql);
    m_autoClose = m_savedAutoClose;
    if (m_autoClose)
        close();
    return finished;
}

// For callers inside withConnection that have checked the names. A key without a row also ends in
// SQLITE_DONE, so deleting nothing is success.
bool SQLiteKeyedTable::deleteRowOpen(const std::string& key)
{
    const std::string sql =
        "DELETE FROM " + quotedIdentifier(m_table) + " WHERE " + quotedIdentifier(m_keyColumn) + "=? ";
    Statement statement;
    int result = prepare(m_db, sql, statement);
    if (result == SQLITE_OK)
        result = bindText(statement.get(), 1, key) ? sqlite3_step(statement.get()) : SQLITE_RANGE;
    if (result != SQLITE_DONE) {
        failWithCode("SQL error: ", result);
        return false;
    }
    return true;
}

bool SQLiteKeyedTable::deleteRow(const std::string& key)
{
    return withConnection([&] { return namesArePlain() && deleteRowOpen(key); });
}

// An unknown oldKey changes no row and still returns true. A newKey that another row has breaks
// the primary key createTable sets, so the call fails and both rows stay.
bool SQLiteKeyedTable::renameRow(const std::string& oldKey, const std::string& newKey)
{
    return withConnection([&] {
        if (!namesArePlain())
            return false;
        const std::string sql = "UPDATE " + quotedIdentifier(m_table) + " SET " + quotedIdentifier(m_keyColumn)
                                + "=? WHERE " + quotedIdentifier(m_keyColumn) + "=? ";
        Statement statement;
        int result = prepare(m_db, sql, statement);
        if (result == SQLITE_OK) {
            const bool bound = bindText(statement.get(), 1, newKey) && bindText(statement.get(), 2, oldKey);
            result = bound ? sqlite3_step(statement.get()) : SQLITE_RANGE;
        }
        if (result != SQLITE_DONE) {
            failWithCode("SQL error: ", result);
            return false;
        }
        return true;
    });
}

bool SQLiteKeyedTable::hasRow(const std::string& key)
{
    return withConnection([&] {
        if (!namesArePlain())
            return false;
        const std::string sql = "SELECT " + quotedIdentifier(m_keyColumn) + " FROM " + quotedIdentifier(m_table)
                                + " WHERE " + quotedIdentifier(m_keyColumn) + "=? ";
        Statement statement;
        int result = prepare(m_db, sql, statement);
        if (result == SQLITE_OK)
            result = bindText(statement.get(), 1, key) ? sqlite3_step(statement.get()) : SQLITE_RANGE;
        // A missing row is SQLITE_DONE and no error; a failed statement also returns false but
        // sets lastError().
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            failWithCode("SQL error: ", result);
        return result == SQLITE_ROW;
    });
}

bool SQLiteKeyedTable::listKeys(std::vector<std::string>& keys)
{
    keys.clear();
    return withConnection([&] {
        if (!namesArePlain())
            return false;
        const std::string sql = "SELECT " + quotedIdentifier(m_keyColumn) + " FROM " + quotedIdentifier(m_table);
        Statement statement;
        int result = prepare(m_db, sql, statement);
        // SQLITE_OK from the compile starts the loop and SQLITE_ROW keeps it going; a failed
        // compile skips it.
        while (result == SQLITE_OK || result == SQLITE_ROW) {
            result = sqlite3_step(statement.get());
            if (result == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(statement.get(), 0);
                keys.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
        }
        if (result != SQLITE_DONE) {
            fail(std::string("SQLiteKeyedTable::listKeys failed: ") + sqlite3_errstr(result) + " (error code "
                 + std::to_string(sqlite3_errcode(m_db)) + ")");
            // Keys read before the error are dropped, so a partial list is not taken for the
            // whole.
            keys.clear();
            return false;
        }
        return true;
    });
}

// Returns false before writing when the source row is missing (no error is recorded then) or holds
// only NULL besides its key. Reading first lets fromKey equal toKey. It needs copyRow's savepoint:
// a failure after the delete would otherwise lose the row of toKey.
bool SQLiteKeyedTable::copyRowOpen(const std::string& fromKey, const std::string& toKey)
{
    // The source row's values, copied out before anything is written.
    std::vector<OwnedValue> values;
    {
        const std::string sql =
            "SELECT * FROM " + quotedIdentifier(m_table) + " WHERE " + quotedIdentifier(m_keyColumn) + "=?";
        Statement select;
        const int prepared = prepare(m_db, sql, select);
        if (prepared != SQLITE_OK || !bindText(select.get(), 1, fromKey)) {
            failWithCode("cSQL sel error: ", prepared);
            return false;
        }
        const int stepped = sqlite3_step(select.get());
        if (stepped != SQLITE_ROW) {
            if (stepped != SQLITE_DONE)
                failWithCode("cSQL sel step error: ", stepped);
            return false;
        }
        bool anyValue = false;
        const int count = sqlite3_column_count(select.get());
        // Column 0 is taken to be the key, as createTable lays it out; toKey replaces it.
        for (int column = 1; column < count; ++column) {
            // A column's value lasts only until the statement is stepped again or finalized, hence
            // the copy; null means out of memory.
            OwnedValue value(sqlite3_value_dup(sqlite3_column_value(select.get(), column)));
            if (!value)
                return false;
            anyValue = anyValue || sqlite3_value_type(value.get()) != SQLITE_NULL;
            values.push_back(std::move(value));
        }
        if (!anyValue)
            return false;
    }

    if (!deleteRowOpen(toKey))
        return false;
    // Without a column list the values go in the table's own order, as SELECT * gave them. Two
    // values make VALUES (?, ?, ?): toKey is parameter 1, values[0] parameter 2.
    std::string sql = "INSERT INTO " + quotedIdentifier(m_table) + " VALUES (?";
    for (std::size_t i = 0; i < values.size(); ++i)
        sql += ", ?";
    sql += ");";
    Statement insert;
    const int prepared = prepare(m_db, sql, insert);
    if (prepared != SQLITE_OK) {
        failWithCode("cSQL ins error: ", prepared);
        return false;
    }
    bool bound = bindText(insert.get(), 1, toKey);
    for (std::size_t i = 0; bound && i < values.size(); ++i)
        bound = sqlite3_bind_value(insert.get(), static_cast<int>(i) + 2, values[i].get()) == SQLITE_OK;
    const int stepped = bound ? sqlite3_step(insert.get()) : SQLITE_RANGE;
    if (stepped != SQLITE_DONE) {
        failWithCode("cSQL ins step error: ", stepped);
        return false;
    }
    return true;
}

bool SQLiteKeyedTable::copyRow(const std::string& fromKey, const std::string& toKey)
{
    return withConnection([&] {
        if (!namesArePlain())
            return false;
        // A savepoint also nests inside a transaction the caller began.
        if (!execute("SAVEPOINT copy_row;"))
            return false;
        if (copyRowOpen(fromKey, toKey))
            return execute("RELEASE copy_row;");
        // ROLLBACK TO undoes the delete and the insert but keeps the savepoint open, so it has to
        // be released as well.
        execute("ROLLBACK TO copy_row;");
        execute("RELEASE copy_row;");
        return false;
    });
}

// An existing row is replaced whole: in a table made by createTable, columns the record does not
// name become NULL and do not keep their old values.
bool SQLiteKeyedTable::insertOrReplace(const std::string& key, const Json::Value& record)
{
    return withConnection([&] {
        std::vector<std::string> names;
        if (!namesArePlain() || !memberNames(record, names))
            return false;
        std::string sql = "INSERT OR REPLACE INTO " + quotedIdentifier(m_table) + " (" + quotedIdentifier(m_keyColumn);
        for (const std::string& name : names)
            sql += ", " + quotedIdentifier(name);
        sql += ") VALUES (?";
        for (std::size_t i = 0; i < names.size(); ++i)
            sql += ", ?";
        sql += ");";
        Statement statement;
        int result = prepare(m_db, sql, statement);
        if (result != SQLITE_OK) {
            failWithCode("SQL error: ", result);
            return false;
        }
        std::vector<std::string> texts;
        // The bindings point into these strings. Without the reserve a growing vector would move
        // them, and short strings keep their characters inside the object, so earlier bindings
        // would dangle.
        texts.reserve(names.size());
        bool bound = bindText(statement.get(), 1, key);
        for (std::size_t i = 0; bound && i < names.size(); ++i) {
            // Stored as JSON text that selectColumns parses again: a string keeps its quotes, and
            // a null member becomes the text null, not an SQL NULL.
            texts.push_back(record[names[i]].toStyledString());
            bound = bindText(statement.get(), static_cast<int>(i) + 2, texts.back());
        }
        result = bound ? sqlite3_step(statement.get()) : SQLITE_RANGE;
        if (result != SQLITE_DONE) {
            failWithCode("SQL error: ", result);
            return false;
        }
        return true;
    });
}

// The record's members choose the columns and receive the values. A key without a row sets them
// all to null and still returns true; hasRow tells the difference.
bool SQLiteKeyedTable::selectColumns(const std::string& key, Json::Value& record)
{
    return withConnection([&] {
        std::vector<std::string> names;
        if (!namesArePlain() || !memberNames(record, names) || names.empty())
            return false;
        std::string sql = "SELECT ";
        for (std::size_t i = 0; i < names.size(); ++i)
            sql += (i ? ", " : "") + quotedIdentifier(names[i]);
        sql += " FROM " + quotedIdentifier(m_table) + " WHERE " + quotedIdentifier(m_keyColumn) + "=?";
        Statement statement;
        if (prepare(m_db, sql, statement) != SQLITE_OK)
            return false;
        const int stepped = bindText(statement.get(), 1, key) ? sqlite3_step(statement.get()) : SQLITE_RANGE;
        if (stepped != SQLITE_ROW && stepped != SQLITE_DONE) {
            failWithCode("cSQL sel step error: ", stepped);
            return false;
        }
        const int count = sqlite3_column_count(statement.get());
        if (count != static_cast<int>(names.size())) {
            fail("cSQL select error: col cnt " + std::to_string(count) + " s/b " + std::to_string(names.size()));
            return false;
        }
        bool parsed = true;
        for (int column = 0; column < count; ++column) {
            Json::Value& member = record[names[column]];
            member = Json::Value();
            // Without a row there are no column values to ask for, so that is tested first.
            if (stepped != SQLITE_ROW || sqlite3_column_type(statement.get(), column) != SQLITE_TEXT)
                continue;
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), column));
            const int bytes = sqlite3_column_bytes(statement.get(), column);
            if (!parseColumnText(text, static_cast<std::size_t>(bytes), member)) {
                fail("cSQL json error in column " + names[column]);
                // The remaining columns are still read; the failed one stays null.
                parsed = false;
            }
        }
        return parsed;
    });
}

// The visitor runs under the mutex, once per entry of keys and with its index. For a key without a
// row each text is unset, while an empty text is set with length 0. An error ends the loop after
// earlier keys have been visited.
bool SQLiteKeyedTable::visitRows(const std::vector<std::string>& keys, const std::vector<std::string>& columns,
                                 const RowVisitor& visitor)
{
    return withConnection([&] {
        if (!namesArePlain() || columns.empty())
            return false;
        std::string sql = "SELECT ";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (!isPlainName(columns[i])) {
                reportBadName();
                return false;
            }
            sql += (i ? ", " : "") + quotedIdentifier(columns[i]);
        }
        sql += " FROM " + quotedIdentifier(m_table) + " WHERE " + quotedIdentifier(m_keyColumn) + "=?";
        Statement statement;
        if (prepare(m_db, sql, statement) != SQLITE_OK)
            return false;
        std::vector<std::optional<std::string_view>> texts(columns.size());
        for (std::size_t k = 0; k < keys.size(); ++k) {
            // A stepped statement must be reset before it takes a new binding; on the first pass
            // this does nothing.
            sqlite3_reset(statement.get());
            const int stepped = bindText(statement.get(), 1, keys[k]) ? sqlite3_step(statement.get()) : SQLITE_RANGE;
            if (stepped != SQLITE_ROW && stepped != SQLITE_DONE) {
                failWithCode("cSQL sel step error: ", stepped);
                return false;
            }
            for (std::size_t c = 0; c < columns.size(); ++c) {
                texts[c].reset();
                const int column = static_cast<int>(c);
                if (stepped != SQLITE_ROW || sqlite3_column_type(statement.get(), column) != SQLITE_TEXT)
                    continue;
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), column));
                const int bytes = sqlite3_column_bytes(statement.get(), column);
                // The view points into SQLite's memory and ends with the reset for the next key,
                // so the visitor must copy what it keeps.
                texts[c].emplace(text, static_cast<std::size_t>(bytes));
            }
            visitor(k, texts);
        }
        return true;
    });
}

bool SQLiteKeyedTable::parseColumnText(const char* text, std::size_t bytes, Json::Value& value)
{
    Json::CharReaderBuilder builder;
    // Comments in the text stay with the value, and toStyledString writes them out again.
    builder["collectComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        if (reader->parse(text, text + bytes, &value, &errors))
            return true;
    } catch (const std::exception&) {
        // The reader throws on nesting deeper than its limit.
    }
    value = Json::Value();
    return false;
}

bool SQLiteKeyedTable::storeRecord(const Json::Value& document)
{
    std::string key;
    if (!firstRecord(document, key))
        return false;
    return insertOrReplace(key, document[key]);
}

// Fills the document in place: {"k1":{"gain":null}} comes back as {"k1":{"gain":3}} when row k1
// holds 3.
bool SQLiteKeyedTable::loadRecord(Json::Value& document)
{
    std::string key;
    if (!firstRecord(document, key))
        return false;
    return selectColumns(key, document[key]);
}

// A later success does not clear the text.
std::string SQLiteKeyedTable::lastError()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_lastError;
}

void SQLiteKeyedTable::report(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    Kst::objectOutput(Kst::ObjectOutputHandler::AppCategory, 0, line);
}

// The caller holds the mutex that guards m_lastError. The path goes only into the reported line.
void SQLiteKeyedTable::fail(const std::string& text)
{
    m_lastError = text;
    report(text + " (" + m_path + ")");
}

// Has to come before another SQLite call on the connection, which could replace its message. Code
// 1 may give "SQL error: 1, no such table: t".
void SQLiteKeyedTable::failWithCode(const char* text, int code)
{
    std::string line = text + std::to_string(code);
    if (m_db && code != SQLITE_OK)
        line += std::string(", ") + sqlite3_errmsg(m_db);
    fail(line);
}

// Both names change or neither does. They are checked by the next operation, not here.
bool SQLiteKeyedTable::setTable(const Json::Value& table, const Json::Value& keyColumn)
{
    if (!table.isString() || !keyColumn.isString())
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_table = table.asString();
    m_keyColumn = keyColumn.asString();
    return true;
}
