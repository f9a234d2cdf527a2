// A set-aside never replaces another: names carry the date and time and a
// number when taken, and a journal goes with its file.

#include "common/SetAsideFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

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

TEST_F(SetAsideFileTest, EveryMoveTakesANameOfItsOwnAndTheJournalGoesAlong)
{
    std::map<std::string, std::string> expected;
    for (int round = 1; round <= 3; ++round) {
        const std::string text = "round " + std::to_string(round);
        write("Presets.db", text);
        if (round == 2)
            write("Presets.db-journal", "journal " + text);
        std::string failure;
        const std::string kept = SetAsideFile::moveAside(path, "unreadable", failure);
        ASSERT_FALSE(kept.empty()) << failure;
        const std::string name = fs::path(kept).filename().string();
        EXPECT_EQ(name.rfind("Presets.db.unreadable-", 0), 0u) << name;
        expected[name] = text;
        if (round == 2)
            expected[name + "-journal"] = "journal " + text;
        EXPECT_EQ(files(), expected) << round;
    }
}

TEST_F(SetAsideFileTest, ACopyLeavesTheFileAndNeverReplacesAnother)
{
    write("Moravex.conf", "settings");
    std::string failure;
    const std::string first = SetAsideFile::copyAside((folder / "Moravex.conf").string(), "unreadable", failure);
    const std::string second = SetAsideFile::copyAside((folder / "Moravex.conf").string(), "unreadable", failure);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(files().size(), 3u);
    EXPECT_EQ(setAsideText(first), "settings");
    EXPECT_EQ(setAsideText(second), "settings");
    EXPECT_EQ(setAsideText(folder / "Moravex.conf"), "settings");
}

TEST_F(SetAsideFileTest, NothingToKeepIsNoFailure)
{
    std::string failure = "stale";
    EXPECT_EQ(SetAsideFile::moveAside(path, "bak", failure), "");
    EXPECT_EQ(failure, "");
    EXPECT_EQ(SetAsideFile::copyAside(path, "bak", failure), "");
    EXPECT_TRUE(files().empty());
}

} // namespace
