// A set-aside never replaces another: names carry the date and time and a
// number when taken; a database's journal, write-ahead log and its index go
// with it; bytes already kept are not kept twice; and what it did, a half
// failure included, is told as it happened.

#include "common/SetAsideFile.h"
#include "support/PrivateMount.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string setAsideText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class SetAsideFileTest : public ::testing::Test
{
protected:
    ~SetAsideFileTest() override { fs::remove_all(folder); }
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << text;
    }
    // Every file of the folder with its content.
    std::map<std::string, std::string> files() const
    {
        std::map<std::string, std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            found[entry.path().filename().string()] = setAsideText(entry.path());
        return found;
    }

    const fs::path folder = KstTest::makeTempFolder("set-aside");
    const std::string path = (folder / "Presets.db").string();
};

TEST_F(SetAsideFileTest, EveryMoveTakesANameOfItsOwnAndTheCompanionsGoAlong)
{
    const std::vector<std::vector<std::string>> companions = {
        {}, {"-journal"}, {"-wal", "-shm"}, {}, {"-journal", "-wal", "-shm"}};
    std::map<std::string, std::string> expected;
    for (std::size_t round = 0; round < companions.size(); ++round) {
        const std::string text = "round " + std::to_string(round);
        write("Presets.db", text);
        for (const std::string& suffix : companions[round])
            write("Presets.db" + suffix, suffix + " of " + text);
        const SetAsideFile::Outcome outcome = SetAsideFile::moveAside(path, "unreadable");
        ASSERT_FALSE(outcome.kept.empty()) << outcome.failure;
        EXPECT_EQ(outcome.failure, "");
        EXPECT_FALSE(outcome.keptBefore);
        EXPECT_EQ(outcome.told(), "was set aside as " + outcome.kept);
        const std::string name = fs::path(outcome.kept).filename().string();
        EXPECT_EQ(name.rfind("Presets.db.unreadable-", 0), 0u) << name;
        expected[name] = text;
        for (const std::string& suffix : companions[round])
            expected[name + suffix] = suffix + " of " + text;
        EXPECT_EQ(files(), expected) << round;
    }
}

// The same bytes set aside again (a database damaged the same way before
// every start, a settings file edited back the same way) are not kept twice:
// the newest copy under the label has them. Other bytes, or the same file
// with another journal, take a name of their own.
TEST_F(SetAsideFileTest, BytesTheNewestCopyHoldsAreNotKeptAgain)
{
    SetAsideFile::Outcome first = SetAsideFile::moveAside(path, "unreadable");
    EXPECT_EQ(first.told(), "");
    write("Presets.db", "damaged");
    first = SetAsideFile::moveAside(path, "unreadable");
    ASSERT_FALSE(first.kept.empty());

    const struct
    {
        const char* name;
        const char* file;
        const char* journal;
        bool keptAgain;
    } cases[] = {
        {"the same bytes", "damaged", nullptr, false},
        {"the same bytes again", "damaged", nullptr, false},
        {"the same file with a journal", "damaged", "journal", true},
        {"that file and journal again", "damaged", "journal", false},
        {"other bytes", "damaged otherwise", nullptr, true},
    };
    std::size_t copies = 1;
    for (const auto& again : cases) {
        write("Presets.db", again.file);
        if (again.journal)
            write("Presets.db-journal", again.journal);
        const SetAsideFile::Outcome outcome = SetAsideFile::moveAside(path, "unreadable");
        EXPECT_EQ(outcome.keptBefore, !again.keptAgain) << again.name;
        EXPECT_EQ(outcome.failure, "") << again.name;
        EXPECT_FALSE(fs::exists(path)) << again.name;
        EXPECT_FALSE(fs::exists(path + "-journal")) << again.name;
        if (again.keptAgain)
            ++copies;
        else
            EXPECT_EQ(outcome.told(), "is the same as the copy kept as " + outcome.kept + " and was removed")
                << again.name;
        EXPECT_EQ(setAsideText(outcome.kept), again.file) << again.name;
        std::size_t kept = 0;
        for (const auto& file : files())
            kept += file.first.find("-journal") == std::string::npos ? 1 : 0;
        EXPECT_EQ(kept, copies) << again.name;
    }
    // Under another label the bytes are a copy of their own.
    write("Presets.db", "damaged otherwise");
    EXPECT_FALSE(SetAsideFile::moveAside(path, "bak").keptBefore);
}

TEST_F(SetAsideFileTest, ACopyLeavesTheFileAndKeepsNewBytesOnly)
{
    const std::string settings = (folder / "Moravex.conf").string();
    write("Moravex.conf", "settings");
    const SetAsideFile::Outcome first = SetAsideFile::copyAside(settings, "unreadable");
    const SetAsideFile::Outcome same = SetAsideFile::copyAside(settings, "unreadable");
    write("Moravex.conf", "other settings");
    const SetAsideFile::Outcome other = SetAsideFile::copyAside(settings, "unreadable");
    ASSERT_FALSE(first.kept.empty());
    EXPECT_EQ(first.told(), "was copied to " + first.kept);
    EXPECT_TRUE(same.keptBefore);
    EXPECT_EQ(same.kept, first.kept);
    EXPECT_EQ(same.told(), "is the same as the copy kept as " + first.kept + "; no other copy is made");
    ASSERT_FALSE(other.kept.empty());
    EXPECT_NE(other.kept, first.kept);
    EXPECT_EQ(files().size(), 3u);
    EXPECT_EQ(setAsideText(first.kept), "settings");
    EXPECT_EQ(setAsideText(other.kept), "other settings");
    EXPECT_EQ(setAsideText(settings), "other settings");
}

TEST_F(SetAsideFileTest, NothingToKeepIsNoFailure)
{
    EXPECT_EQ(SetAsideFile::moveAside(path, "bak").told(), "");
    EXPECT_EQ(SetAsideFile::copyAside(path, "bak").told(), "");
    EXPECT_TRUE(files().empty());
}

// A database another tool left in write-ahead-log mode holds its last commits
// in the log: the copy set aside opens with them.
TEST_F(SetAsideFileTest, ADatabaseInWriteAheadLogModeIsKeptWithItsLastCommits)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // As a tool that ended without its checkpoint leaves it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                           "CREATE TABLE Presets (NameID TEXT PRIMARY KEY, Settings TEXT);"
                           "INSERT INTO Presets VALUES ('0', 'last commit');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(fs::exists(path + "-wal"));
    const bool index = fs::exists(path + "-shm");

    const SetAsideFile::Outcome outcome = SetAsideFile::moveAside(path, "bak");
    ASSERT_FALSE(outcome.kept.empty()) << outcome.failure;
    for (const char* suffix : {"", "-wal", "-shm"})
        EXPECT_FALSE(fs::exists(path + suffix)) << suffix;
    EXPECT_TRUE(fs::exists(outcome.kept + "-wal"));
    EXPECT_EQ(fs::exists(outcome.kept + "-shm"), index);
    sqlite3* kept = nullptr;
    ASSERT_EQ(sqlite3_open_v2(outcome.kept.c_str(), &kept, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* row = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(kept, "SELECT Settings FROM Presets WHERE NameID = '0'", -1, &row, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(row), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)), "last commit");
    sqlite3_finalize(row);
    sqlite3_close(kept);
}

// A companion that cannot be moved (here a mount point, which no rename
// takes) takes its database back: both stay where they were, and the outcome
// says which file held it back and that nothing moved.
TEST_F(SetAsideFileTest, ACompanionThatCannotGoAlongKeepsTheFileInPlaceAndSaysSo)
{
    write("Presets.db", "presets");
    write("Presets.db-journal", "journal");
    write("Presets.db-wal", "log");
    write("held", "what holds the log in place");
    const KstTest::PrivateMount pinned = KstTest::PrivateMount::over((folder / "held").string(), path + "-wal");
    if (!pinned.mounted())
        GTEST_SKIP() << "no mount to pin the log with: " << pinned.failure();

    const SetAsideFile::Outcome outcome = SetAsideFile::moveAside(path, "unreadable");
    EXPECT_EQ(outcome.kept, "");
    EXPECT_EQ(outcome.told().rfind("could not be set aside (its write-ahead log " + path + "-wal could not be moved (",
                                   0),
              0u)
        << outcome.told();
    EXPECT_NE(outcome.told().find("; nothing was moved)"), std::string::npos) << outcome.told();
    EXPECT_EQ(setAsideText(path), "presets");
    EXPECT_EQ(setAsideText(path + "-journal"), "journal");
    std::size_t setAside = 0;
    for (const auto& file : files())
        setAside += file.first.find(".unreadable-") != std::string::npos ? 1 : 0;
    EXPECT_EQ(setAside, 0u);
}

} // namespace
