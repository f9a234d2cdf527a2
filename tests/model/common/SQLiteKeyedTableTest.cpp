/*
 * Tests a store that keeps JSON documents in an SQLite table, one row per key and one text column
 * per member. The fixture gives each of its tests a new temporary folder with an empty Presets
 * table; tests write through the store and check the result through it or through a second, raw
 * connection to the same file. Tests outside the fixture cover a path that cannot be opened and a
 * writer process killed while writing. Error output is captured where failures are expected,
 * either to check it or to keep it out of the test log.
 */
#include "common/SQLiteKeyedTable.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A bad literal records a test failure but does not stop the test, which goes on with whatever was
// parsed.
Json::Value parsed(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
    return value;
}

// Runs SQL on the file beside the store, the way another program would.
struct RawDatabase
{
    explicit RawDatabase(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK); }
    ~RawDatabase() { sqlite3_close(db); }

    void exec(const std::string& sql)
    {
        // ASSERT_EQ returns from exec() alone, so the calling test goes on after a failure here.
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

    // Returns the first result column of each row as text. SQL NULL becomes "<null>", which keeps
    // it distinct from empty text.
    std::vector<std::string> column(const std::string& sql)
    {
        std::vector<std::string> values;
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        // A failed prepare leaves the statement null; the loop is then skipped and the result is
        // empty.
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            values.emplace_back(text ? reinterpret_cast<const char*>(text) : "<null>");
        }
        sqlite3_finalize(statement);
        return values;
    }

    sqlite3* db = nullptr;
};

// Each test gets its own folder and database file, so no rows carry over from one test to the
// next.
class SQLiteKeyedTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = KstTest::makeTempFolder("keyed-table");
        path = (folder / "Presets.db").string();
        store = std::make_unique<SQLiteKeyedTable>(path, "Presets", "NameID");
        ASSERT_TRUE(store->createTable(layout()));
    }
    void TearDown() override
    {
        // The store is dropped before the folder with its database file is deleted.
        store.reset();
        std::filesystem::remove_all(folder);
    }

    // Only the member names matter to createTable(), which makes a column of each; in load() the
    // same nulls are the places to be filled.
    static Json::Value layout() { return parsed(R"({"BuilderConfig": null, "PresetName": null, "Settings": null})"); }

    // The three columns of one row as loaded.
    Json::Value load(const std::string& key)
    {
        Json::Value document;
        document[key] = layout();
        EXPECT_TRUE(store->loadRecord(document));
        return document[key];
    }

    std::filesystem::path folder;
    std::string path;
    std::unique_ptr<SQLiteKeyedTable> store;
};

TEST_F(SQLiteKeyedTableTest, CreatesTheKeyColumnFirstThenTheMembersInNameOrder)
{
    RawDatabase raw(path);
    EXPECT_EQ(raw.column("SELECT name FROM pragma_table_info('Presets')"),
              (std::vector<std::string>{"NameID", "BuilderConfig", "PresetName", "Settings"}));
    // SQLite numbers the columns of a primary key from 1 and gives 0 to the others, so "1" shows
    // that NameID is the key.
    EXPECT_EQ(raw.column("SELECT pk FROM pragma_table_info('Presets') WHERE name='NameID'"),
              (std::vector<std::string>{"1"}));
}

TEST_F(SQLiteKeyedTableTest, CreatingAnExistingTableSucceedsSilently)
{
    testing::internal::CaptureStderr();
    EXPECT_TRUE(store->createTable(layout()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(store->tableExists());
}

TEST_F(SQLiteKeyedTableTest, ALayoutKeyIdNamesTheKeyColumnOfAStoreWithout)
{
    // This store has no key column name, so the first layout fails. In the second, keyID supplies
    // "Name" and does not become a column itself.
    SQLiteKeyedTable other(path, "Other", "");
    EXPECT_FALSE(other.createTable(parsed(R"({"Value": null})")));
    ASSERT_TRUE(other.createTable(parsed(R"({"Value": null, "keyID": "Name"})")));
    EXPECT_TRUE(other.tableExists());
    EXPECT_TRUE(other.storeRecord(parsed(R"({"a": {"Value": 1}})")));
    RawDatabase raw(path);
    EXPECT_EQ(raw.column("SELECT name FROM pragma_table_info('Other')"), (std::vector<std::string>{"Name", "Value"}));
}

TEST_F(SQLiteKeyedTableTest, StoredMembersComeBackAndNullMembersAreFilled)
{
    // The outer member is the row key and the inner members are its columns: here row 7 gets
    // PresetName "A".
    ASSERT_TRUE(store->storeRecord(parsed(R"({"7": {"PresetName": "A"}})")));
    Json::Value document = parsed(R"({"7": {"PresetName": null}})");
    ASSERT_TRUE(store->loadRecord(document));
    EXPECT_EQ(document["7"]["PresetName"], Json::Value("A"));

    // Mixes a name with a leading dot, nested objects, a fraction and a null inside a list, which
    // all have to survive the round trip.
    const Json::Value nested =
        parsed(R"({"Node": {".rootSVs": {"HardwareVersion": "Dante"}, "list": [1, 2.5, null]}})");
    Json::Value record;
    record["Settings"] = nested;
    ASSERT_TRUE(store->insertOrReplace("globals", record));
    EXPECT_EQ(load("globals")["Settings"], nested);

    RawDatabase raw(path);
    // A column holds JSON text, not the bare string: A is stored as a quoted A followed by a
    // newline, four characters in all.
    EXPECT_EQ(raw.column("SELECT PresetName FROM Presets WHERE NameID='7'"), (std::vector<std::string>{"\"A\"\n"}));
}

TEST_F(SQLiteKeyedTableTest, ANullColumnLeavesOnlyItsMemberNull)
{
    // PresetName is not given, so its column stays NULL, while the two columns around it still
    // load.
    ASSERT_TRUE(store->storeRecord(parsed(R"({"1": {"BuilderConfig": {"a": 1}, "Settings": [3]}})")));
    const Json::Value loaded = load("1");
    EXPECT_EQ(loaded["BuilderConfig"], parsed(R"({"a": 1})"));
    EXPECT_TRUE(loaded["PresetName"].isNull());
    EXPECT_EQ(loaded["Settings"], parsed("[3]"));
}

TEST_F(SQLiteKeyedTableTest, AMissingRowGivesNullMembers)
{
    // The stale values show that loading overwrites what the caller passed in. A missing row is a
    // success with null members, so hasRow() is what tells it from a row of nulls.
    Json::Value document = parsed(R"({"none": {"PresetName": "stale", "Settings": 4}})");
    EXPECT_TRUE(store->loadRecord(document));
    EXPECT_TRUE(document["none"]["PresetName"].isNull());
    EXPECT_TRUE(document["none"]["Settings"].isNull());
    EXPECT_FALSE(store->hasRow("none"));
}

TEST_F(SQLiteKeyedTableTest, KeysWithQuotesAreOrdinaryKeys)
{
    // Put into SQL text unescaped, this key would break out of its literal; it has to be stored
    // and found again as plain data.
    const std::string key = "it's \"quoted\"; DROP TABLE Presets; --";
    Json::Value record;
    record["PresetName"] = "quoted";
    ASSERT_TRUE(store->insertOrReplace(key, record));
    EXPECT_TRUE(store->hasRow(key));
    EXPECT_EQ(load(key)["PresetName"], Json::Value("quoted"));
    ASSERT_TRUE(store->copyRow(key, "copy'"));
    EXPECT_EQ(load("copy'")["PresetName"], Json::Value("quoted"));
    ASSERT_TRUE(store->renameRow("copy'", "moved'"));
    EXPECT_FALSE(store->hasRow("copy'"));
    EXPECT_TRUE(store->deleteRow(key));
    EXPECT_FALSE(store->hasRow(key));
    // The original key was deleted and the copy renamed, so one key is left.
    std::vector<std::string> keys;
    ASSERT_TRUE(store->listKeys(keys));
    EXPECT_EQ(keys, (std::vector<std::string>{"moved'"}));
}

TEST_F(SQLiteKeyedTableTest, CopyingReplacesTheDestinationOrLeavesItAlone)
{
    ASSERT_TRUE(store->storeRecord(parsed(R"({"1": {"PresetName": "one", "Settings": {"x": 1}}})")));
    ASSERT_TRUE(store->storeRecord(parsed(R"({"2": {"PresetName": "two", "BuilderConfig": [2]}})")));
    // Copying replaces the whole row and does not merge: BuilderConfig was [2] in row 2 and turns
    // null, because row 1 has none.
    ASSERT_TRUE(store->copyRow("1", "2"));
    const Json::Value copied = load("2");
    EXPECT_EQ(copied["PresetName"], Json::Value("one"));
    EXPECT_TRUE(copied["BuilderConfig"].isNull());
    EXPECT_EQ(copied["Settings"], parsed(R"({"x": 1})"));

    // A source that does not exist, or holds nothing, copies nothing.
    ASSERT_TRUE(store->insertOrReplace("empty", Json::Value(Json::objectValue)));
    // "empty" exists but has no column values, and "missing" has no row. Both must fail before row
    // 2 is changed, so it keeps the "one" from the copy above.
    for (const char* source : {"missing", "empty"}) {
        EXPECT_FALSE(store->copyRow(source, "2")) << source;
        EXPECT_EQ(load("2")["PresetName"], Json::Value("one")) << source;
    }
}

TEST_F(SQLiteKeyedTableTest, NamesThatAreNotPlainIdentifiersAreRefused)
{
    // SQL cannot bind table and column names as parameters, so they become part of the statement
    // text and must be plain identifiers.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store->insertOrReplace("k", parsed(R"({"Settings\" TEXT); DROP TABLE Presets; --": 1})")));
    EXPECT_FALSE(store->createTable(parsed(R"({"a b": null})")));
    // Constructing with a bad name does not fail by itself; the refusal shows in each operation
    // tried.
    SQLiteKeyedTable badTable(path, "Presets; DROP TABLE Presets", "NameID");
    EXPECT_FALSE(badTable.tableExists());
    EXPECT_FALSE(badTable.deleteRow("k"));
    // A leading digit is enough to make a name unacceptable.
    SQLiteKeyedTable badKey(path, "Presets", "1NameID");
    EXPECT_FALSE(badKey.hasRow("k"));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_TRUE(store->tableExists());
}

TEST_F(SQLiteKeyedTableTest, FailedStepsAnswerFalse)
{
    ASSERT_TRUE(store->storeRecord(parsed(R"({"a": {"PresetName": "a"}})")));
    ASSERT_TRUE(store->storeRecord(parsed(R"({"b": {"PresetName": "b"}})")));
    testing::internal::CaptureStderr();
    // A column the table does not have, a key that is taken.
    EXPECT_FALSE(store->insertOrReplace("a", parsed(R"({"Unknown": 1})")));
    // The members of the record name the columns to read, so an unknown one makes the select fail.
    Json::Value unknown = parsed(R"({"Unknown": 1})");
    EXPECT_FALSE(store->selectColumns("a", unknown));
    // Row b already has this key, and the key column is the primary key, so the rename cannot go
    // through.
    EXPECT_FALSE(store->renameRow("a", "b"));

    // Another writer holds the file.
    SQLiteKeyedTable writer(path, "Presets", "NameID");
    ASSERT_TRUE(writer.beginTransaction());
    // The delete makes this connection hold SQLite's write lock, of which a database file has just
    // one. Until the transaction ends, the writes through store below have to fail.
    ASSERT_TRUE(writer.deleteRow("b"));
    EXPECT_FALSE(store->insertOrReplace("c", parsed(R"({"PresetName": "c"})")));
    EXPECT_FALSE(store->deleteRow("a"));
    EXPECT_FALSE(store->copyRow("a", "d"));
    ASSERT_TRUE(writer.endTransaction());
    testing::internal::GetCapturedStderr();

    // The same insert that failed under the lock now succeeds, which shows the failure left the
    // store usable.
    EXPECT_TRUE(store->insertOrReplace("c", parsed(R"({"PresetName": "c"})")));
    std::vector<std::string> keys;
    ASSERT_TRUE(store->listKeys(keys));
    // The writer removed b and the retry added c. Comparing as sets leaves the key order open.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), (std::set<std::string>{"a", "c"}));
}

TEST_F(SQLiteKeyedTableTest, ATransactionKeepsItsWritesTogether)
{
    ASSERT_TRUE(store->beginTransaction());
    ASSERT_TRUE(store->storeRecord(parsed(R"({"x": {"PresetName": "x"}})")));
    ASSERT_TRUE(store->storeRecord(parsed(R"({"y": {"PresetName": "y"}})")));
    {
        // Not visible to others before the end.
        RawDatabase raw(path);
        // Another connection sees committed data only, so both inserts must still be hidden from
        // it.
        EXPECT_TRUE(raw.column("SELECT NameID FROM Presets").empty());
    }
    ASSERT_TRUE(store->endTransaction());
    RawDatabase raw(path);
    EXPECT_EQ(raw.column("SELECT NameID FROM Presets ORDER BY NameID"), (std::vector<std::string>{"x", "y"}));
}

TEST_F(SQLiteKeyedTableTest, ColumnTextThatIsNotJsonIsReported)
{
    {
        RawDatabase raw(path);
        // Written past the store, since its own writes produce valid JSON. PresetName gets text
        // cut off after the colon, while Settings is sound.
        raw.exec("INSERT INTO Presets (NameID, PresetName, Settings) VALUES ('bad', '{\"broken\": ', '[1]')");
    }
    Json::Value document = parsed(R"({"bad": {"PresetName": null, "Settings": null}})");
    testing::internal::CaptureStderr();
    // One bad column makes the whole load answer false, yet the sound column is still filled in
    // and the error names the bad one.
    EXPECT_FALSE(store->loadRecord(document));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("PresetName"), std::string::npos);
    EXPECT_TRUE(document["bad"]["PresetName"].isNull());
    EXPECT_EQ(document["bad"]["Settings"], parsed("[1]"));
}

TEST_F(SQLiteKeyedTableTest, DocumentsAndTableNamesMustHaveTheirShape)
{
    // A document must be an object with a key whose value is an object too. The cases fail in turn
    // as no object, a list, no key, and a row that is a number or a list.
    for (const char* text : {"null", "[1]", "{}", R"({"k": 1})", R"({"k": [1]})"}) {
        Json::Value document = parsed(text);
        EXPECT_FALSE(store->storeRecord(document)) << text;
        EXPECT_FALSE(store->loadRecord(document)) << text;
    }
    // Both names must be JSON strings. A refused call keeps the earlier table, which is why
    // tableExists() still answers true afterwards.
    EXPECT_FALSE(store->setTable(Json::Value(1), Json::Value("NameID")));
    EXPECT_FALSE(store->setTable(Json::Value("Other"), Json::Value()));
    EXPECT_TRUE(store->tableExists());
    // The switch succeeds although no table Other exists yet; the next check finds it missing.
    EXPECT_TRUE(store->setTable(Json::Value("Other"), Json::Value("Name")));
    EXPECT_FALSE(store->tableExists());
}

TEST(SQLiteKeyedTableUnreachableTest, EveryOperationFailsWithOneLine)
{
    // Output from constructing the store is thrown away, so the loop below sees just what each
    // operation prints.
    testing::internal::CaptureStderr();
    SQLiteKeyedTable store("/nonexistent-folder/Presets.db", "Presets", "NameID");
    testing::internal::GetCapturedStderr();

    Json::Value record;
    record["PresetName"] = "x";
    Json::Value document;
    document["k"] = record;
    std::vector<std::string> keys;
    const std::vector<std::function<bool()>> operations = {
        [&] { return store.tableExists(); },
        [&] { return store.createTable(record); },
        [&] { return store.beginTransaction(); },
        [&] { return store.deleteRow("k"); },
        [&] { return store.renameRow("k", "l"); },
        [&] { return store.hasRow("k"); },
        [&] { return store.listKeys(keys); },
        [&] { return store.copyRow("k", "l"); },
        [&] { return store.insertOrReplace("k", record); },
        [&] { return store.selectColumns("k", record); },
        [&] { return store.storeRecord(document); },
        [&] { return store.loadRecord(document); },
    };
    for (std::size_t i = 0; i < operations.size(); ++i) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(operations[i]()) << i;
        // rfind with position 0 can match only at the start, so this checks that the output begins
        // with the message.
        EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("Can't open database: ", 0), 0u) << i;
    }
}

// Kill -9 in the middle of the writes: what was confirmed is there and the
// file is sound.
TEST(SQLiteKeyedTableCrashTest, AKilledWriterLosesNoConfirmedWrite)
{
    const std::filesystem::path folder = KstTest::makeTempFolder("keyed-crash");
    const std::string path = (folder / "Presets.db").string();
    {
        // The block closes this store before the fork, because an SQLite connection must not be
        // carried into a child process.
        SQLiteKeyedTable store(path, "Presets", "NameID");
        ASSERT_TRUE(store.createTable(parsed(R"({"Settings": null})")));
    }
    int confirmations[2];
    ASSERT_EQ(pipe(confirmations), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        close(confirmations[0]);
        SQLiteKeyedTable store(path, "Presets", "NameID");
        for (int i = 0; i < 1000; ++i) {
            Json::Value record;
            record["Settings"] = i;
            // The number goes into the pipe only after the insert has answered true, so each
            // number the parent reads stands for a confirmed write.
            if (store.insertOrReplace("key" + std::to_string(i), record)
                && write(confirmations[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i))
                break;
        }
        // _exit skips the destructors and exit handlers of the test program that the child
        // inherited.
        _exit(0);
    }
    // The parent must close its copy of the write end, or the reads below would wait forever once
    // the child is gone.
    close(confirmations[1]);
    std::vector<int> confirmed;
    int value = 0;
    // Waits for 100 of up to 1000 writes, so that the kill is likely to land while the writer is
    // still busy.
    while (confirmed.size() < 100 && read(confirmations[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
        confirmed.push_back(value);
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    // Numbers sent before the kill may still be in the pipe. They were confirmed too, so they have
    // to be checked as well.
    while (read(confirmations[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
        confirmed.push_back(value);
    close(confirmations[0]);
    ASSERT_GE(confirmed.size(), 100u);

    {
        RawDatabase raw(path);
        // integrity_check gives a single row "ok" when it finds no damage.
        EXPECT_EQ(raw.column("PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));
    }
    SQLiteKeyedTable store(path, "Presets", "NameID");
    for (int i : confirmed) {
        Json::Value record;
        // The null member asks selectColumns() for the Settings column, which must hold the number
        // that belongs to the key: 42 for key42.
        record["Settings"] = Json::Value();
        ASSERT_TRUE(store.selectColumns("key" + std::to_string(i), record));
        EXPECT_EQ(record["Settings"], Json::Value(i));
    }
    std::filesystem::remove_all(folder);
}

} // namespace
