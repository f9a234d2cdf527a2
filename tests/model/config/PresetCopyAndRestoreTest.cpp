/*
 * Tests copying a range of presets, restoring the factory presets from JSON files or from a
 * ready-made database, and replacing the whole presets database through the block store. Each test
 * prepares rows, folders and files in the model's data folder, runs the operation, and compares
 * the table as a map from key to preset name. Operations that are refused or fail must leave the
 * rows as they were, so several tests plant a user preset and look for it afterwards. The model
 * has to be started before commands can run, and factoryDatabase does that itself.
 */
#include "ConfigTestSupport.h"
#include "support/ShortBusyTimeout.h"

#include "config/PresetsDatabaseFile.h"
#include "support/PresetsDatabaseRows.h"
#include "storage/SQLiteDataBlockProvider.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <iterator>

namespace {

using ConfigTest::params;
using ConfigTest::parse;

namespace fs = std::filesystem;

// The number in the name shows which file a row came from, even when the row is stored under
// another key.
std::string presetJson(int number)
{
    return "{\"BuilderConfig\": null, \"PresetName\": \"Factory " + std::to_string(number)
           + "\", \"Settings\": {\"Node\": {\"Wizard\": {\"ChoicesFromLastSetupApply\": \"null\"}}}}\n";
}

class PresetCopyAndRestoreTest : public ConfigTest::ConfigModelTest
{
protected:
    // Keys of the table in order, with their names.
    std::map<std::string, Json::Value> rows(const fs::path& path)
    {
        SQLiteKeyedTable table(path.string(), "Presets", "NameID");
        std::vector<std::string> keys;
        std::map<std::string, Json::Value> found;
        // A table that cannot be listed gives an empty map, just like a table without rows.
        if (!table.listKeys(keys))
            return found;
        for (const std::string& key : keys) {
            // The key names the column to read. Names stay JSON values, so a null name differs
            // from an empty one.
            Json::Value row = parse(R"({"PresetName": ""})");
            table.selectColumns(key, row);
            found[key] = row["PresetName"];
        }
        return found;
    }
    std::map<std::string, Json::Value> rows() { return rows(database()); }
    // Writes through the model's own table. The name is pasted into JSON text unescaped, so it
    // must not contain quotes or backslashes.
    void storeName(const std::string& key, const std::string& name)
    {
        ASSERT_TRUE(config().presetStore().table().insertOrReplace(key, parse("{\"PresetName\": \"" + name + "\"}")));
    }
    fs::path factoryFolder(const std::string& name = "FactoryPresets")
    {
        const fs::path path = folder / name;
        fs::create_directories(path);
        return path;
    }
    // Both ends are included. The defaults cover the 25 factory numbers, 76 to 100.
    void writePresetFiles(const fs::path& path, int first = 76, int last = 100)
    {
        for (int n = first; n <= last; ++n)
            std::ofstream(path / (std::to_string(n) + ".json")) << presetJson(n);
    }
    // A database made from preset files, as the generator makes one.
    fs::path factoryDatabase(const fs::path& path)
    {
        // Starts the model and leaves the factory rows in its database too, so a caller must not
        // have started it already. A test that needs an empty table afterwards has to stop the
        // model, delete the file and start again.
        createPresetsTable();
        start();
        // The files go into a folder of their own, so that the folder passed in receives only the
        // finished database.
        writePresetFiles(factoryFolder("Staging"));
        Json::Value result;
        EXPECT_TRUE(config().copyCommands().factoryRestore(Json::Value("Staging"), result)) << result;
        fs::copy_file(database(), path / "FactoryPresets.db", fs::copy_options::overwrite_existing);
        return path / "FactoryPresets.db";
    }
};

TEST_F(PresetCopyAndRestoreTest, CopyPresetsChecksItsRange)
{
    createPresetsTable();
    start();
    struct Case
    {
        Json::Value params;
        const char* error;
    };
    // Copying 1 to 5 fills five rows: from 97 they would end at 101, beyond the last preset, and
    // from 3 they would start inside the source. Copying 5 to 9 onto 1 ends at row 5, and that
    // single shared row is enough to refuse. Ids must be strings without leading zeros, from 1 to
    // 100 here.
    const std::vector<Case> cases = {
        {params({"10", "5", "20"}), "invalid because beg < end"},
        {params({"1", "5", "3"}), "destination range overlaps source range"},
        {params({"5", "9", "1"}), "destination range overlaps source range"},
        {params({"1", "5", "97"}), "destination range goes beyond maximum preset"},
        {params({"01", "5", "20"}), "missing or invalid 'begName' param"},
        {params({"1", 5, "20"}), "missing or invalid 'endName' param"},
        {params({"1", "5"}), "missing or invalid 'dstName' param"},
        {params({"1", "5", "101"}), "missing or invalid 'dstName' param"},
    };
    for (const Case& test : cases) {
        const Json::Value reply = run("CopyPresets", test.params);
        EXPECT_EQ(reply["error"], test.error) << reply;
        EXPECT_EQ(configText("Command:Status"), "CopyPresets:Error");
    }
    Json::Value result;
    // The range check also holds for a direct call, which does not go through the parsing of
    // command parameters.
    EXPECT_FALSE(config().copyCommands().copyPresetRange(5, 9, 1, result, false));
    EXPECT_EQ(result, "destination range overlaps source range");
}

TEST_F(PresetCopyAndRestoreTest, CopyPresetsCopiesRowsAndEmptiesWhereTheSourceHasNone)
{
    createPresetsTable();
    start();
    // Preset 3 is left out to make a gap in the source. Its destination is 96 + 2 = 98, where an
    // old row must disappear.
    for (int n = 1; n <= 5; ++n) {
        if (n != 3)
            storeName(std::to_string(n), "P" + std::to_string(n));
    }
    storeName("98", "old 98");
    storeName("99", "old 99");
    const Json::Value reply = run("CopyPresets", params({"1", "5", "96"}));
    EXPECT_TRUE(reply["error"].isNull()) << reply;
    EXPECT_EQ(configText("Command:Status"), "CopyPresets:Complete");
    const auto names = rows();
    EXPECT_EQ(names.at("96"), "P1");
    EXPECT_EQ(names.at("97"), "P2");
    EXPECT_EQ(names.count("98"), 0u);
    EXPECT_EQ(names.at("99"), "P4");
    EXPECT_EQ(names.at("100"), "P5");

    // Destinations outside the recall list are skipped.
    set(settings(), "PresetRecallList", "1 to 8");
    storeName("6", "old 6");
    storeName("9", "old 9");
    // Presets 96 to 99 go to 6 to 9. Row 98 was emptied above, so 8 stays empty, and 9 is outside
    // the recall list, so it keeps its old row. The sources are outside the list as well, which
    // does not matter.
    EXPECT_TRUE(run("CopyPresets", params({"96", "99", "6"}))["error"].isNull());
    const auto limited = rows();
    EXPECT_EQ(limited.at("6"), "P1");
    EXPECT_EQ(limited.at("7"), "P2");
    EXPECT_EQ(limited.count("8"), 0u);
    EXPECT_EQ(limited.at("9"), "old 9");
}

TEST_F(PresetCopyAndRestoreTest, ADatabaseFailureRollsTheRangeBack)
{
    const KstTest::ShortBusyTimeout quickFailure;
    createPresetsTable();
    start();
    storeName("1", "P1");
    storeName("2", "P2");
    storeName("11", "old 11");
    // Another connection holds the write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(database().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(run("CopyPresets", params({"1", "2", "11"}))["error"], "Problem while copying database");
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(rows().at("11"), "old 11");
    // The same command works once the lock is gone, so the failed copy left no open transaction
    // behind.
    EXPECT_TRUE(run("CopyPresets", params({"1", "2", "11"}))["error"].isNull());
    EXPECT_EQ(rows().at("11"), "P1");
}

TEST_F(PresetCopyAndRestoreTest, AFreshDataFolderGetsTheFactoryPresets)
{
    writePresetFiles(factoryFolder());
    // createPresetsTable is not called, so the model finds no database and makes one from the
    // factory folder.
    start();
    const auto names = rows();
    // Each of the 25 files gives two rows, one under its own number and one under that number less
    // 75. File 76 also fills row 1 and file 100 fills row 25, so there are 50 in all.
    EXPECT_EQ(names.size(), 50u);
    EXPECT_EQ(names.at("76"), "Factory 76");
    EXPECT_EQ(names.at("1"), "Factory 76");
    EXPECT_EQ(names.at("25"), "Factory 100");
    std::string reason;
    EXPECT_TRUE(PresetsDatabaseFile::check(database().string(), reason)) << reason;
    // The file with this suffix must not stay behind once the new database is in place.
    EXPECT_FALSE(fs::exists(database().string() + ".restore"));
}

TEST_F(PresetCopyAndRestoreTest, FactoryRestoreFromPresetFilesTakesOnlyTheFactoryRange)
{
    createPresetsTable();
    start();
    storeName("50", "user");
    const fs::path factory = factoryFolder();
    // Files 70 to 75 lie below the factory range and must be ignored.
    writePresetFiles(factory, 70, 100);
    // Three numbers of the range become unusable: 77 has no name, 78 is not JSON and 79 is
    // missing. Each is skipped without failing the command.
    std::ofstream(factory / "77.json") << "{\"BuilderConfig\": null, \"PresetName\": null}";
    std::ofstream(factory / "78.json") << "not json";
    fs::remove(factory / "79.json");

    const Json::Value reply = run("FactoryRestore", params({"FactoryPresets"}));
    EXPECT_TRUE(reply["error"].isNull()) << reply;
    EXPECT_EQ(configText("Command:Status"), "FactoryRestore:Complete");
    const auto names = rows();
    // Rows 2 and 4 are the second copies of 77 and 79. Row 50 is gone because a restore replaces
    // the whole table and does not merge into it.
    EXPECT_EQ(names.count("50") + names.count("70") + names.count("77") + names.count("2") + names.count("4"), 0u);
    // 25 numbers less the 3 unusable ones leave 22, each stored twice.
    EXPECT_EQ(names.size(), 2u * 22u);
    EXPECT_EQ(names.at("1"), "Factory 76");
    EXPECT_EQ(names.at("100"), "Factory 100");
}

TEST_F(PresetCopyAndRestoreTest, FactoryRestoreTakesTheFactoryDatabaseAsItIs)
{
    const fs::path factory = factoryFolder();
    const fs::path made = factoryDatabase(factory);
    writePresetFiles(factory, 76, 76);
    // This file says "Factory 5", so finding "Factory 76" in row 76 shows that the database was
    // used and not the file beside it.
    std::ofstream(factory / "76.json") << presetJson(5);
    storeName("50", "user");
    EXPECT_TRUE(run("FactoryRestore", params({"FactoryPresets"}))["error"].isNull());
    EXPECT_EQ(rows(), rows(made));
    EXPECT_EQ(rows().at("76"), "Factory 76");
    // The model goes on storing presets in the restored file, so its owner must be able to write
    // to it, while group and others must not.
    EXPECT_NE(fs::status(database()).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(fs::status(database()).permissions() & (fs::perms::group_write | fs::perms::others_write),
              fs::perms::none);
}

TEST_F(PresetCopyAndRestoreTest, ABrokenFactoryDatabaseChangesNothing)
{
    const fs::path factory = factoryFolder();
    const fs::path made = factoryDatabase(factory);
    storeName("50", "user");
    const auto before = rows();
    // Each statement makes one change to the schema of a good factory database. Additions that
    // look harmless are refused too: the restored file is used as it is, so its schema has to
    // match exactly.
    const std::vector<std::pair<const char*, std::string>> breakages = {
        {"trigger", "CREATE TRIGGER t AFTER INSERT ON Presets BEGIN DELETE FROM Presets; END;"},
        {"view", "CREATE VIEW v AS SELECT * FROM Presets;"},
        {"table", "CREATE TABLE Other (x);"},
        {"index", "CREATE INDEX i ON Presets (PresetName);"},
        {"column", "ALTER TABLE Presets ADD COLUMN Extra TEXT;"},
        {"no blocks", "DROP TABLE Blocks;"},
    };
    for (const auto& breakage : breakages) {
        const fs::path copy = factory / "FactoryPresets.db";
        // The variables made and copy name the same file. It is put aside before the SQL runs and
        // put back at the end, or the changes would pile up and one case could be refused because
        // of an earlier one.
        fs::copy_file(made, folder / "good.db", fs::copy_options::overwrite_existing);
        KstTest::executeSql(copy, breakage.second);
        std::string reason;
        EXPECT_FALSE(PresetsDatabaseFile::check(copy.string(), reason)) << breakage.first;
        testing::internal::CaptureStdout();
        const Json::Value reply = run("FactoryRestore", params({"FactoryPresets"}));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(reply["error"], "Problem while performing Factory Restore") << breakage.first;
        EXPECT_EQ(rows(), before) << breakage.first;
        fs::copy_file(folder / "good.db", copy, fs::copy_options::overwrite_existing);
    }
    // Not a database at all.
    std::ofstream(factory / "FactoryPresets.db", std::ios::trunc) << "garbage";
    EXPECT_EQ(run("FactoryRestore", params({"FactoryPresets"}))["error"], "Problem while performing Factory Restore");
    EXPECT_EQ(rows(), before);
}

TEST_F(PresetCopyAndRestoreTest, FactoryRestoreTakesOnlyAFolderOfTheDataFolder)
{
    createPresetsTable();
    start();
    storeName("50", "user");
    // The folder holds valid presets, so "Linked" can only be refused for being a link, not for
    // lacking files.
    writePresetFiles(factoryFolder("Elsewhere"));
    fs::create_symlink(folder / "Elsewhere", folder / "Linked");
    struct Case
    {
        Json::Value folder;
        const char* error;
    };
    // There are two kinds of refusal. A value that is not a plain folder name is a parameter
    // error. A proper name that leads to nothing, to a link or to a file such as Presets.db passes
    // that check and fails when the folder is looked up.
    const std::vector<Case> cases = {
        {3, "missing or invalid 'folderName' param"},
        {"", "missing or invalid 'folderName' param"},
        {"..", "missing or invalid 'folderName' param"},
        {"../FactoryPresets", "missing or invalid 'folderName' param"},
        {"a\\b", "missing or invalid 'folderName' param"},
        {"/tmp", "missing or invalid 'folderName' param"},
        {".", "missing or invalid 'folderName' param"},
        {"NoSuchDir", "can't find factoryPresets folder - Problem while performing Factory Restore"},
        {"Linked", "can't find factoryPresets folder - Problem while performing Factory Restore"},
        {"Presets.db", "can't find factoryPresets folder - Problem while performing Factory Restore"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(run("FactoryRestore", params({test.folder}))["error"], test.error) << test.folder;
        EXPECT_EQ(rows().at("50"), "user");
    }
    EXPECT_EQ(run("FactoryRestore", Json::Value(Json::arrayValue))["error"], "missing or invalid 'folderName' param");
    // A linked preset file is not followed.
    const fs::path factory = factoryFolder();
    writePresetFiles(factory);
    fs::remove(factory / "80.json");
    // The link leads to a valid preset with the same number. Unlike a missing file, which is
    // skipped, it fails the whole restore and the user's rows stay.
    fs::create_symlink(folder / "Elsewhere" / "80.json", factory / "80.json");
    EXPECT_EQ(run("FactoryRestore", params({"FactoryPresets"}))["error"], "Problem while performing Factory Restore");
    EXPECT_EQ(rows().at("50"), "user");
}

} // namespace

namespace {

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string.
std::string bytesOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST_F(PresetCopyAndRestoreTest, AWholeDatabaseBlockMustBeAPresetsDatabaseAndStartsTheObjectAgain)
{
    const fs::path factory = factoryFolder();
    const fs::path made = factoryDatabase(factory);
    // factoryDatabase left the model running on a table full of factory rows. The model is stopped
    // before its file is deleted, then started on an empty table, so that row 50 can show whether
    // a block was taken.
    stopModelDevice();
    fs::remove(database());
    createPresetsTable();
    start();
    storeName("50", "user");
    KstStorage::SQLiteDataBlockProvider* store = config().presetStore().getDataBlockProvider();
    ASSERT_NE(store, nullptr);
    // Kept as a reference so that it shows the calls recorded after this line.
    std::vector<Json::Value>& loads = recordMethod("Load");

    fs::copy_file(made, folder / "trigger.db");
    KstTest::executeSql(folder / "trigger.db", "CREATE TRIGGER t AFTER INSERT ON Presets BEGIN DELETE FROM Presets; END;");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // An empty block name stands for the whole database file. The added trigger makes this one
    // unacceptable, so the file in use stays and no Load follows.
    EXPECT_FALSE(store->writeBlock("", bytesOf(folder / "trigger.db")));
    testing::internal::GetCapturedStderr();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Presets database refused"), std::string::npos);
    EXPECT_EQ(rows().at("50"), "user");
    EXPECT_TRUE(loads.empty());

    EXPECT_TRUE(store->writeBlock("", bytesOf(made)));
    EXPECT_EQ(rows(), rows(made));
    // Taking over a new file starts the object again, seen as exactly one Load of the working copy
    // with the power-up check.
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0], params({"0", "Check Current"}));
}

TEST_F(PresetCopyAndRestoreTest, TheBlockStoreFollowsTheRestoredFile)
{
    const fs::path factory = factoryFolder();
    factoryDatabase(factory);
    KstStorage::SQLiteDataBlockProvider* store = config().presetStore().getDataBlockProvider();
    ASSERT_NE(store, nullptr);
    // This block goes into the file that the restore is about to replace, so it must be gone
    // afterwards. The provider pointer is fetched once and has to remain usable across the
    // restore.
    ASSERT_TRUE(store->storeBlock("before", "1"));
    EXPECT_TRUE(run("FactoryRestore", params({"FactoryPresets"}))["error"].isNull());
    EXPECT_FALSE(store->hasDataBlock("before"));
    ASSERT_TRUE(store->storeBlock("after", "2"));
    // Reads the file at the database path through a separate table object. If the provider were
    // still writing to the replaced file, the block would be missing here.
    SQLiteKeyedTable blocks(database().string(), "Blocks", "Name");
    EXPECT_TRUE(blocks.hasRow("after"));
}

} // namespace
