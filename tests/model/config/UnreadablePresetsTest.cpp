// A presets database the model cannot read as its own is kept beside it,
// under a name no later start takes, once per damage, before the factory
// presets replace it, and the model says what it kept and why; what holds
// nothing of the user's (the model's own leftover) is not kept; and where the
// disk is full the model says that the factory presets could not be written
// rather than that they took its place.

#include "ConfigTestSupport.h"
#include "support/ShortBusyTimeout.h"

#include "config/PresetsDatabaseFile.h"
#include "support/OutputLines.h"
#include "support/PresetsDatabaseRows.h"
#include "support/PrivateMount.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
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

// Round 3 brings round 2's damage again: its bytes are kept already.
TEST_F(UnreadablePresetsTest, EachDamageIsKeptOnceUnderANewNameAndSaid)
{
    writeFactoryPresets();
    for (const DamagedDatabase& damaged : DamagedDatabases) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind("Presets.db", 0) == 0)
                fs::remove(entry.path());
        }
        std::set<std::string> written;
        for (int round = 1; round <= 3; ++round) {
            damaged.write(database(), std::min(round, 2));
            const std::string user = ConfigTest::fileText(database());
            written.insert(user);
            KstTest::OutputLines output;
            start();
            stopModelDevice();
            // The factory presets took its place.
            EXPECT_EQ(storedName("76"), "Factory 76") << damaged.name << " " << round;
            const std::map<std::string, std::string> kept = keptCopies();
            ASSERT_EQ(kept.size(), written.size()) << damaged.name << " " << round;
            std::set<std::string> contents;
            for (const auto& copy : kept)
                contents.insert(copy.second);
            EXPECT_EQ(contents, written) << damaged.name << " " << round;
            // The line names the copy of this round's bytes, and what became of the file.
            std::string said;
            for (const std::string& line : output.lines)
                said += line + "\n";
            const std::string told = round < 3 ? "and was set aside as " : "and is the same as the copy kept as ";
            bool named = false;
            for (const auto& copy : kept)
                named = named
                        || (copy.second == user && said.find(told + (folder / copy.first).string()) != std::string::npos);
            EXPECT_TRUE(named) << damaged.name << " " << round << "\n" << said;
            EXPECT_NE(said.find("The presets database " + database().string() + " was made from the factory presets"),
                      std::string::npos)
                << said;
            EXPECT_EQ(said.find("take its place"), std::string::npos) << said;
        }
    }
}

// An empty file, or a database with nothing but the data-block store's empty
// table (what a start that could not write the factory presets leaves), holds
// nothing of the user's: the factory presets replace it, and nothing is kept.
TEST_F(UnreadablePresetsTest, WhatHoldsNothingOfTheUsersIsReplacedWithoutACopy)
{
    writeFactoryPresets();
    const struct
    {
        const char* name;
        std::function<void(const fs::path&)> write;
    } leftovers[] = {
        {"zero bytes", [](const fs::path& path) { writeFileBytes(path, ""); }},
        {"an empty data-block table",
         [](const fs::path& path) {
             KstTest::executeSql(path, "CREATE TABLE Blocks (Name TEXT PRIMARY KEY, Data BLOB);");
         }},
    };
    for (const auto& leftover : leftovers) {
        fs::remove(database());
        leftover.write(database());
        KstTest::OutputLines output;
        start();
        stopModelDevice();
        EXPECT_EQ(storedName("76"), "Factory 76") << leftover.name;
        EXPECT_TRUE(keptCopies().empty()) << leftover.name;
    }
    // One with a block in it is someone's.
    fs::remove(database());
    KstTest::executeSql(database(), "CREATE TABLE Blocks (Name TEXT PRIMARY KEY, Data BLOB);"
                                    "INSERT INTO Blocks VALUES ('data', x'00');");
    start();
    stopModelDevice();
    EXPECT_EQ(keptCopies().size(), 1u);
}

// A damaged database on a disk with no room left: it is set aside (a rename
// needs none), the factory presets cannot be written, and the model says so;
// the next start finds nothing of the user's to keep again; once there is
// room, the factory presets take its place.
TEST_F(UnreadablePresetsTest, OnAFullDiskTheFactoryPresetsAreNotClaimed)
{
    const KstTest::PrivateMount disk = KstTest::PrivateMount::smallDisk(folder.string(), 2 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no small disk: " << disk.failure();
    writeFactoryPresets();
    writeFileBytes(database(), std::string(4096, 'x'));
    ASSERT_TRUE(KstTest::PrivateMount::fill(folder.string(), 0));
    const std::string full = "The factory presets could not be written to " + database().string()
                             + " (the disk holding " + folder.string() + " is full)";
    for (int start = 1; start <= 2; ++start) {
        KstTest::OutputLines output;
        this->start();
        stopModelDevice();
        std::string said;
        for (const std::string& line : output.lines)
            said += line + "\n";
        EXPECT_NE(said.find(full), std::string::npos) << start << "\n" << said;
        EXPECT_EQ(said.find("take its place"), std::string::npos) << said;
        EXPECT_EQ(said.find("was made from the factory presets"), std::string::npos) << said;
        const std::map<std::string, std::string> kept = keptCopies();
        ASSERT_EQ(kept.size(), 1u) << start << "\n" << said;
        EXPECT_EQ(kept.begin()->second, std::string(4096, 'x'));
        EXPECT_TRUE(PresetsDatabaseFile::holdsNothing(database().string())) << start;
    }
    fs::remove(folder / "filler");
    KstTest::OutputLines output;
    start();
    stopModelDevice();
    EXPECT_EQ(storedName("76"), "Factory 76");
    EXPECT_EQ(keptCopies().size(), 1u);
}

// The first start says it made the database; the next one says nothing of it.
TEST_F(UnreadablePresetsTest, AReadableDatabaseAndAFirstStartKeepNothing)
{
    writeFactoryPresets();
    std::vector<std::string> said;
    {
        KstTest::OutputLines first;
        start();
        stopModelDevice();
        said = first.lines;
    }
    EXPECT_EQ(storedName("76"), "Factory 76");
    KstTest::OutputLines second;
    start();
    stopModelDevice();
    EXPECT_TRUE(keptCopies().empty());
    std::size_t made = 0;
    for (const std::string& line : said)
        made += line.find("presets database " + database().string() + " was made from the factory presets")
                        != std::string::npos
                    ? 1
                    : 0;
    EXPECT_EQ(made, 1u);
    for (const std::string& line : second.lines)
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
