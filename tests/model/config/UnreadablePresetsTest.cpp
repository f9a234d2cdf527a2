// A presets database the model cannot read as its own is kept beside it,
// under a name no later start takes, before the factory presets replace it,
// and the model says what it kept and why.

#include "ConfigTestSupport.h"
#include "support/ShortBusyTimeout.h"

#include "config/PresetsDatabaseFile.h"
#include "support/PresetsDatabaseRows.h"
#include "support/OutputLines.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>

namespace {

namespace fs = std::filesystem;

void writeFileBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A presets database of many pages, the round's mark in every row.
void writeLargePresetsDatabase(const fs::path& path, int round)
{
    fs::remove(path);
    std::string sql = "CREATE TABLE Presets (NameID TEXT PRIMARY KEY, BuilderConfig TEXT, PresetName TEXT, Settings "
                      "TEXT); BEGIN;";
    for (int row = 0; row < 60; ++row)
        sql += "INSERT INTO Presets VALUES ('" + std::to_string(row) + "', NULL, '\"round " + std::to_string(round)
               + "\"', '\"" + std::string(3000, 'x') + "\"');";
    KstTest::executeSql(path, sql + "COMMIT;");
}

struct DamagedDatabase
{
    const char* name;
    // Writes the round's damaged file.
    std::function<void(const fs::path&, int round)> write;
};

const DamagedDatabase DamagedDatabases[] = {
    {"cut short",
     [](const fs::path& path, int round) {
         writeLargePresetsDatabase(path, round);
         fs::resize_file(path, fs::file_size(path) / 2);
     }},
    {"zero bytes", [](const fs::path& path, int) { writeFileBytes(path, ""); }},
    {"random bytes",
     [](const fs::path& path, int round) {
         std::mt19937 random(static_cast<unsigned>(round));
         std::string bytes(8192, '\0');
         for (char& byte : bytes)
             byte = static_cast<char>(random());
         writeFileBytes(path, bytes);
     }},
    {"another program's SQLite file",
     [](const fs::path& path, int round) {
         fs::remove(path);
         KstTest::executeSql(path, "CREATE TABLE Contacts (Name TEXT, Phone TEXT); INSERT INTO Contacts VALUES ('round "
                          + std::to_string(round) + "', '555');");
     }},
};

class UnreadablePresetsTest : public ConfigTest::ConfigModelTest
{
protected:
    // The kept copies beside the database, by name.
    std::map<std::string, std::string> keptCopies()
    {
        std::map<std::string, std::string> kept;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("Presets.db.unreadable-", 0) == 0)
                kept[name] = ConfigTest::fileText(entry.path());
        }
        return kept;
    }
    std::string storedName(const std::string& key)
    {
        SQLiteKeyedTable table(database().string(), "Presets", "NameID");
        Json::Value row = ConfigTest::parse(R"({"PresetName": ""})");
        table.selectColumns(key, row);
        return row["PresetName"].asString();
    }
};

TEST_F(UnreadablePresetsTest, EachStartKeepsTheUnreadableFileUnderANewNameAndSaysSo)
{
    writeFactoryPresets();
    for (const DamagedDatabase& damaged : DamagedDatabases) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind("Presets.db", 0) == 0)
                fs::remove(entry.path());
        }
        std::set<std::string> written;
        for (int round = 1; round <= 2; ++round) {
            damaged.write(database(), round);
            const std::string user = ConfigTest::fileText(database());
            written.insert(user);
            KstTest::OutputLines output;
            start();
            stopModelDevice();
            // The factory presets took its place.
            EXPECT_EQ(storedName("76"), "Factory 76") << damaged.name << " " << round;
            const std::map<std::string, std::string> kept = keptCopies();
            ASSERT_EQ(kept.size(), static_cast<std::size_t>(round)) << damaged.name;
            std::set<std::string> contents;
            for (const auto& copy : kept)
                contents.insert(copy.second);
            EXPECT_EQ(contents, written) << damaged.name << " " << round;
            // The line names the copy of this round.
            std::string said;
            for (const std::string& line : output.lines)
                said += line + "\n";
            bool named = false;
            for (const auto& copy : kept)
                named = named
                        || (copy.second == user
                            && said.find("kept as " + (folder / copy.first).string()) != std::string::npos);
            EXPECT_TRUE(named) << damaged.name << " " << round << "\n" << said;
        }
    }
}

TEST_F(UnreadablePresetsTest, AReadableDatabaseAndAFirstStartKeepNothing)
{
    writeFactoryPresets();
    KstTest::OutputLines output;
    start();
    stopModelDevice();
    EXPECT_EQ(storedName("76"), "Factory 76");
    start();
    stopModelDevice();
    EXPECT_TRUE(keptCopies().empty());
    for (const std::string& line : output.lines)
        EXPECT_EQ(line.find("presets database"), std::string::npos) << line;
}

TEST_F(UnreadablePresetsTest, ADatabaseLockedByAnotherConnectionIsLeftAlone)
{
    const KstTest::ShortBusyTimeout quickFailure;
    writeFactoryPresets();
    start();
    stopModelDevice();
    ASSERT_EQ(storedName("76"), "Factory 76");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(database().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    // Judged only after the busy timeout, and then not judged at all.
    EXPECT_EQ(PresetsDatabaseFile::keepIfUnreadable(database().string()), PresetsDatabaseFile::Disposal::LeftInPlace);
    sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_TRUE(keptCopies().empty());
    EXPECT_EQ(storedName("76"), "Factory 76");
}

TEST_F(UnreadablePresetsTest, AStartChecksALockedDatabaseOnce)
{
    const KstTest::ShortBusyTimeout quickFailure;
    writeFactoryPresets();
    start();
    stopModelDevice();
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(database().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    KstTest::OutputLines output;
    start();
    stopModelDevice();
    sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // Every check of a locked file waits out the busy timeout and says so once.
    std::size_t checks = 0;
    for (const std::string& line : output.lines)
        checks += line.find("could not be checked") != std::string::npos ? 1 : 0;
    EXPECT_EQ(checks, 1u);
    EXPECT_TRUE(keptCopies().empty());
    EXPECT_EQ(storedName("76"), "Factory 76");
}

} // namespace
