/*
 * Runs the SQLite block store against real files in a temporary folder and checks rows, listener
 * events and what is printed on stderr. A named block stands for one row, gathered while writing
 * and stored when the block closes or is destroyed. The empty name stands for the whole database
 * file: reading it gives a snapshot, and writing it replaces the live database if the new bytes
 * prove sound. Such a block works with a ".tmp" file beside the database, which has to be gone
 * once the block is.
 */
#include "storage/SQLiteDataBlockProvider.h"
#include "storage/DataBlock.h"
#include "support/RecordingStorageListener.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Kst;
using KstStorage::SQLiteDataBlockProvider;
using Events = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// Compared as a whole, so the wording, the code (26 is SQLITE_NOTADB) and the final newline all
// count.
const char* const NoDatabase = "SQLiteDataBlock::SQLiteDataBlockProvider() : file is not a database, errCode = 26\n";

// Members are initialised in the order of their declaration: path is built from folder and
// provider opens path, so these three must keep their order. The listener is attached to this
// first provider; stores made by open() have none, and writes to them leave no events.
class SQLiteDataBlockProviderTest : public testing::Test
{
protected:
    SQLiteDataBlockProviderTest()
        : folder(KstTest::makeTempFolder("sqlite-blocks"))
        , path((folder / "presets.db").string())
        , provider(std::make_unique<SQLiteDataBlockProvider>(path))
    {
        provider->addListener(&listener);
    }
    ~SQLiteDataBlockProviderTest() override { fs::remove_all(folder); }

    // Opens the file as a provider of its own, keeping what it prints.
    std::unique_ptr<SQLiteDataBlockProvider> open(const std::string& file, std::string& printed)
    {
        // The capture spans the constructor alone, so printed holds what opening reported and
        // nothing from later calls.
        testing::internal::CaptureStderr();
        auto opened = std::make_unique<SQLiteDataBlockProvider>(file);
        printed = testing::internal::GetCapturedStderr();
        return opened;
    }
    // A read may return fewer bytes than asked for, so it is repeated until size() is reached. An
    // empty block skips the loop and is never read at its end.
    static std::string readAll(DataBlock& block)
    {
        std::string bytes(block.size(), '\0');
        std::size_t done = 0;
        while (done < bytes.size())
            done += block.read(&bytes[done], static_cast<ULong>(bytes.size() - done));
        return bytes;
    }
    static std::string contents(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Writes bytes as the whole database; answers whether the store took them.
    bool replaceWith(const std::string& bytes)
    {
        std::unique_ptr<DataBlock> block = provider->openWrite("");
        EXPECT_TRUE(block);
        block->write(bytes.data(), static_cast<ULong>(bytes.size()));
        // The verdict on the new database comes from close. The block is destroyed on return, so
        // callers can check at once that the ".tmp" file is gone.
        return block->close();
    }
    // A missing row reads as an empty block, so "" cannot tell a missing row from an empty one;
    // use hasDataBlock for that.
    std::string row(const std::string& name)
    {
        std::unique_ptr<DataBlock> block = provider->openRead(name);
        return readAll(*block);
    }

    fs::path folder;
    std::string path;
    std::unique_ptr<SQLiteDataBlockProvider> provider;
    KstTest::RecordingStorageListener listener;
};

TEST_F(SQLiteDataBlockProviderTest, ANewFileGetsTheTableAndKeepsItsRows)
{
    EXPECT_TRUE(provider->isOpen());
    EXPECT_TRUE(provider->writeBlock("x", "abc"));
    // Without this the old store would still have the file open while the new one opens it, as the
    // assignment below destroys the old provider last.
    provider.reset();
    std::string printed;
    provider = open(path, printed);
    // Opening it again is the usual case, not a failure.
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(provider->hasDataBlock("x"));
    EXPECT_EQ(row("x"), "abc");
}

TEST_F(SQLiteDataBlockProviderTest, AFileThatIsNoDatabaseIsReportedAndKeptAsItIs)
{
    const fs::path other = folder / "other.db";
    // The unnamed stream is destroyed at the end of the statement, which puts the bytes on disk
    // before the store opens the file.
    std::ofstream(other, std::ios::binary) << std::string(4096, 'x');
    std::string printed;
    std::unique_ptr<SQLiteDataBlockProvider> opened = open(other.string(), printed);
    EXPECT_EQ(printed, NoDatabase);
    // The constructor reports the bad file but does not throw, and the resulting store answers as
    // one without rows.
    EXPECT_FALSE(opened->hasDataBlock("x"));
    EXPECT_EQ(contents(other), std::string(4096, 'x'));
}

TEST_F(SQLiteDataBlockProviderTest, AWrittenRowIsStoredWhenTheBlockCloses)
{
    std::unique_ptr<DataBlock> block = provider->openWrite("x");
    block->write("ab", 2);
    block->write("c", 1);
    // Unlike the in-memory store, a row does not show up while it is being written.
    EXPECT_FALSE(provider->hasDataBlock("x"));
    // Destroying the block without calling close stores the row too.
    block.reset();
    EXPECT_TRUE(provider->hasDataBlock("x"));
    EXPECT_EQ(row("x"), "abc");
    std::vector<std::string> names;
    provider->listBlocks(names);
    EXPECT_EQ(names, std::vector<std::string>{"x"});
    EXPECT_EQ(listener.events, Events{"changed x"});

    // Opened and closed without a byte: the row stays, nobody hears.
    provider->openWrite("x")->close();
    // Aborted: the row stays, nobody hears.
    block = provider->openWrite("x");
    block->write("zz", 2);
    block->abort();
    EXPECT_EQ(row("x"), "abc");
    EXPECT_EQ(listener.events, Events{"changed x"});
    // A missing row opens as an empty block here, where the in-memory store throws.
    EXPECT_EQ(provider->openRead("missing")->size(), 0u);
    EXPECT_EQ(row("*"), "x\n");
}

TEST_F(SQLiteDataBlockProviderTest, OnlyWhatSucceedsIsTold)
{
    provider->writeBlock("a", "1");
    provider->writeBlock("b", "2");
    // The two writes above were told as changes; dropping them leaves the events of the calls
    // under test.
    listener.events.clear();
    EXPECT_FALSE(provider->renameDataBlock("a", "b"));
    EXPECT_FALSE(provider->renameDataBlock("missing", "c"));
    EXPECT_FALSE(provider->deleteDataBlock("missing"));
    EXPECT_EQ(listener.events, Events{});
    EXPECT_EQ(row("b"), "2");
    EXPECT_TRUE(provider->renameDataBlock("a", "c"));
    EXPECT_TRUE(provider->deleteDataBlock("b"));
    EXPECT_EQ(listener.events, (Events{"renamed a c", "deleted b"}));
    EXPECT_EQ(row("c"), "1");
}

TEST_F(SQLiteDataBlockProviderTest, TheEmptyNameReadsASnapshotOfTheDatabase)
{
    provider->writeBlock("x", "abc");
    std::unique_ptr<DataBlock> whole = provider->openRead("");
    ASSERT_TRUE(whole);
    // One whole-database block at a time.
    EXPECT_FALSE(provider->openRead(""));
    EXPECT_FALSE(provider->openWrite(""));
    // Row writes still go through while the snapshot is held, and they must not change its bytes.
    provider->writeBlock("y", "changed meanwhile");
    const std::string bytes = readAll(*whole);
    // The header of an SQLite file is 16 bytes with its closing zero byte, so the expected string
    // needs its length given.
    EXPECT_EQ(bytes.compare(0, 16, std::string("SQLite format 3\0", 16)), 0);
    // Destroying the block removes the temporary file and makes the empty name free again, as the
    // last check of this test shows.
    whole.reset();
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // The snapshot, as a database of its own, has x but not y.
    const std::string copy = (folder / "copy.db").string();
    std::ofstream(copy, std::ios::binary) << bytes;
    std::string printed;
    auto opened = open(copy, printed);
    EXPECT_TRUE(opened->hasDataBlock("x"));
    EXPECT_FALSE(opened->hasDataBlock("y"));
    EXPECT_TRUE(provider->openRead(""));
}

TEST_F(SQLiteDataBlockProviderTest, ASoundDatabaseReplacesTheLiveOne)
{
    provider->writeBlock("old", "1");
    const std::string other = (folder / "other.db").string();
    {
        std::string printed;
        auto source = open(other, printed);
        source->writeBlock("new", "2");
    }
    listener.events.clear();
    EXPECT_TRUE(replaceWith(contents(other)));
    // Listeners hear one "reloaded" for the exchange, not an event per row.
    EXPECT_EQ(listener.events, Events{"reloaded"});
    EXPECT_FALSE(provider->hasDataBlock("old"));
    EXPECT_EQ(row("new"), "2");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(SQLiteDataBlockProviderTest, ABrokenDatabaseLeavesTheLiveOneAlone)
{
    provider->writeBlock("old", "1");
    const std::string other = (folder / "other.db").string();
    {
        std::string printed;
        auto source = open(other, printed);
        // Large enough for pages beyond the first.
        source->writeBlock("row", std::string(20000, 'r'));
    }
    // Another database without the table Blocks.
    const std::string foreign = (folder / "foreign.db").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE Other (A TEXT);", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    const std::string sound = contents(other);
    std::string corrupt = sound;
    // Damage starts at offset 4096, so with pages of that size the first page and its header stay
    // intact and a check of the header alone would accept the file. XOR with a value other than
    // zero changes each byte it touches.
    for (std::size_t i = 4096; i < corrupt.size(); i += 7)
        corrupt[i] = char(corrupt[i] ^ 0x5a);
    listener.events.clear();
    // In turn: a file cut in half, damaged later pages, text without a database header, no bytes
    // at all, and a valid database that lacks the needed table.
    for (const std::string& bytes : {sound.substr(0, sound.size() / 2), corrupt, std::string("not a database"),
                                     std::string(), contents(foreign)}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(replaceWith(bytes));
        // A refusal has to leave a message on stderr as well as return false.
        EXPECT_NE(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(row("old"), "1");
        // Checked in each round, since the next round opens the empty name again and must not meet
        // remains of the last.
        EXPECT_FALSE(fs::exists(path + ".tmp"));
    }
    EXPECT_EQ(listener.events, Events{});
    // An aborted whole-database write changes nothing either.
    std::unique_ptr<DataBlock> block = provider->openWrite("");
    block->write(sound.data(), static_cast<ULong>(sound.size()));
    // The bytes are a sound database here, so the abort alone is what keeps them from replacing
    // the live one.
    block->abort();
    block.reset();
    EXPECT_EQ(row("old"), "1");
    EXPECT_EQ(listener.events, Events{});
}

TEST_F(SQLiteDataBlockProviderTest, AFileThatCannotBeOpenedGivesAStoreWithoutRows)
{
    std::string printed;
    // SQLite creates a missing file but not a missing folder, so this open fails.
    auto broken = open((folder / "missing" / "x.db").string(), printed);
    // Searching backwards from position 0 can match at the start alone, which makes this a test
    // for the prefix; the rest of the message is left open.
    EXPECT_EQ(printed.rfind("Can't open database: ", 0), 0u) << printed;
    EXPECT_FALSE(broken->isOpen());
    // Keeps messages of the failing calls out of the test output; their text is not checked.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(broken->writeBlock("x", "abc"));
    EXPECT_FALSE(broken->hasDataBlock("x"));
    testing::internal::GetCapturedStderr();
}

} // namespace
