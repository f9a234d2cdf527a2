#pragma once

#include <json/json.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

// JSON records in one table of an SQLite file, one row per key: the key is a
// text primary key and every other column holds one record member as JSON
// text. No operation throws: failures answer false and write one line, with
// SQLite's reason and the file, to standard error and to the model's output
// (which the application logs). Table and column names must be plain identifiers
// ([A-Za-z_][A-Za-z0-9_]*); values are always bound. Connections run in
// SQLite's defensive mode without trusting the schema, with a rollback
// journal, so a file written by someone else cannot make them run its code.
class SQLiteKeyedTable
{
public:
    SQLiteKeyedTable(const std::string& path, const std::string& table, const std::string& keyColumn);
    SQLiteKeyedTable(const SQLiteKeyedTable&) = delete;
    SQLiteKeyedTable& operator=(const SQLiteKeyedTable&) = delete;
    ~SQLiteKeyedTable();

    bool open();
    void close();

    bool tableExists();
    // Key column first, then one TEXT column per layout member except
    // "keyID", whose string value names the key column.
    bool createTable(const Json::Value& layout);
    // The connection stays open until the matching end or rollback. The
    // write lock is taken at the start, so a transaction cannot fail half way
    // for want of it.
    bool beginTransaction();
    bool endTransaction();
    bool rollbackTransaction();

    bool deleteRow(const std::string& key);
    bool renameRow(const std::string& oldKey, const std::string& newKey);
    bool hasRow(const std::string& key);
    bool listKeys(std::vector<std::string>& keys);
    // All or nothing; a missing source leaves the destination untouched.
    bool copyRow(const std::string& fromKey, const std::string& toKey);
    bool insertOrReplace(const std::string& key, const Json::Value& record);
    // Fills every member of the record from its column; all null (and true)
    // when no row has the key.
    bool selectColumns(const std::string& key, Json::Value& record);
    // The columns' stored texts of each key's row in turn, unparsed, read in
    // one go: texts[c] for columns[c]; a value that is no text, and every
    // column of a key without a row, is absent. The texts last until the
    // visitor returns; it must not use the table. False when a read fails.
    typedef std::function<void(std::size_t keyIndex, const std::vector<std::optional<std::string_view>>& texts)>
        RowVisitor;
    bool visitRows(const std::vector<std::string>& keys, const std::vector<std::string>& columns,
                   const RowVisitor& visitor);
    // A stored column text read as selectColumns reads it: false, and the
    // value null, when it is no JSON or nests too deeply.
    static bool parseColumnText(const char* text, std::size_t bytes, Json::Value& value);
    // A document {key: {member: value, ...}}; only its first member counts.
    bool storeRecord(const Json::Value& document);
    bool loadRecord(Json::Value& document);
    // Both must be strings; nothing changes otherwise.
    bool setTable(const Json::Value& table, const Json::Value& keyColumn);

    // The line of the last failure (empty before any).
    std::string lastError();
    // One failure line to standard error and the model's output.
    static void report(const std::string& line);

private:
    // Runs one operation on an open connection and closes it afterwards when
    // autoClose is set.
    bool withConnection(const std::function<bool()>& operation);
    bool execute(const std::string& sql);
    // Ends or rolls back the transaction and restores the closing rule.
    bool finishTransaction(const char* sql);
    bool namesArePlain() const;
    bool deleteRowOpen(const std::string& key);
    bool copyRowOpen(const std::string& fromKey, const std::string& toKey);
    void fail(const std::string& text);
    // The text, the result code and SQLite's message for the connection.
    void failWithCode(const char* text, int code);

    sqlite3* m_db = nullptr;
    std::string m_path;
    std::string m_table;
    std::string m_keyColumn;
    std::string m_lastError;
    bool m_autoClose = true;
    bool m_savedAutoClose = true;
    std::recursive_mutex m_mutex;
};
