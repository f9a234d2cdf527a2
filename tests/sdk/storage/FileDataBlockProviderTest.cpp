/*
 * Checks a block store that keeps each block as a file of the same name in one folder. New content
 * replaces the old file only when the write block is closed; an aborted write changes nothing.
 * Listeners hear of writes, renames and deletions that succeeded. The tests compare file contents,
 * the tree below the temporary root and the listener's events, so leftover files and stray
 * messages show up too.
 */
#include "storage/FileDataBlockProvider.h"
#include "base/Exceptions.h"
#include "storage/DataBlock.h"
#include "support/RecordingStorageListener.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Kst;
using Events = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// The store's folder "data" sits in a folder of its own, so that anything
// written beside it would show.
class FileDataBlockProviderTest : public testing::Test
{
protected:
    // The comma expression creates the folder before the provider is constructed with its path.
    FileDataBlockProviderTest()
        : root(KstTest::makeTempFolder("file-blocks"))
        , folder(root / "data")
        , provider((fs::create_directory(folder), folder.string()))
    {
        provider.addListener(&listener);
    }
    // Removes the root and not just the folder, so files written beside it go as well.
    ~FileDataBlockProviderTest() override { fs::remove_all(root); }

    // A file that cannot be opened gives an empty string, the same as an empty file.
    static std::string contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // when put() returns.
    static void put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

    // Members are initialized in this order, and each of the first three is built from the one
    // before it.
    fs::path root;
    fs::path folder;
    FileDataBlockProvider provider;
    KstTest::RecordingStorageListener listener;
};

// One separator is put in, whether or not the folder name ends with a slash. An empty folder name
// leaves the bare block name.
TEST_F(FileDataBlockProviderTest, TheFileOfABlockIsInTheFolder)
{
    std::string path;
    for (const std::string& name : {std::string("data"), std::string("data/")}) {
        EXPECT_TRUE(FileDataBlockProvider(name).getBlockPath("x", path));
        EXPECT_EQ(path, "data/x");
    }
    EXPECT_TRUE(FileDataBlockProvider("").getBlockPath("x", path));
    EXPECT_EQ(path, "x");
}

TEST_F(FileDataBlockProviderTest, AWriteReplacesTheFileWhenTheBlockIsClosed)
{
    put(folder / "x", "old");
    std::unique_ptr<DataBlock> block = provider.openWrite("x");
    ASSERT_TRUE(block);
    EXPECT_TRUE(block->write("new bytes", 9));
    EXPECT_EQ(block->size(), 9u);
    // Until close() a reader of the file still sees the old content.
    EXPECT_EQ(contents(folder / "x"), "old");
    EXPECT_TRUE(block->close());
    EXPECT_EQ(contents(folder / "x"), "new bytes");
    EXPECT_EQ(listener.events, Events{"changed x"});
    // With the block gone, no other file may remain in the tree.
    block.reset();
    EXPECT_EQ(KstTest::listTree(root), (std::vector<std::string>{"data", "data/x"}));

    std::string bytes;
    EXPECT_TRUE(provider.readBlock("x", bytes));
    EXPECT_EQ(bytes, "new bytes");
}

// Destroying the block after abort() must not complete the write. The tree holds only the old file
// and no event is sent.
TEST_F(FileDataBlockProviderTest, AnAbortedWriteLeavesTheOldFile)
{
    put(folder / "x", "old");
    std::unique_ptr<DataBlock> block = provider.openWrite("x");
    block->write("new", 3);
    block->abort();
    block.reset();
    EXPECT_EQ(contents(folder / "x"), "old");
    EXPECT_EQ(KstTest::listTree(root), (std::vector<std::string>{"data", "data/x"}));
    EXPECT_EQ(listener.events, Events{});
}

// Opening a missing block succeeds with size 0, so hasDataBlock() is the way to tell missing from
// empty. Reading even one byte from it throws.
TEST_F(FileDataBlockProviderTest, AMissingFileReadsAsAnEmptyBlock)
{
    std::unique_ptr<DataBlock> block = provider.openRead("missing");
    ASSERT_TRUE(block);
    EXPECT_EQ(block->size(), 0u);
    char byte;
    EXPECT_THROW(block->read(&byte, 1), KstException);
    EXPECT_FALSE(provider.hasDataBlock("missing"));
    // A folder is no block.
    fs::create_directory(folder / "sub");
    EXPECT_FALSE(provider.hasDataBlock("sub"));
    EXPECT_EQ(provider.openRead("sub")->size(), 0u);
}

TEST_F(FileDataBlockProviderTest, OnlyWhatSucceedsIsTold)
{
    put(folder / "a", "1");
    put(folder / "b", "2");
    EXPECT_FALSE(provider.deleteDataBlock("missing"));
    EXPECT_FALSE(provider.renameDataBlock("missing", "c"));
    // A rename does not overwrite: "b" exists, so the call fails and "b" keeps its content.
    EXPECT_FALSE(provider.renameDataBlock("a", "b"));
    EXPECT_EQ(listener.events, Events{});
    EXPECT_EQ(contents(folder / "b"), "2");

    EXPECT_TRUE(provider.renameDataBlock("a", "c"));
    EXPECT_TRUE(provider.deleteDataBlock("b"));
    EXPECT_EQ(listener.events, (Events{"renamed a c", "deleted b"}));
    EXPECT_EQ(KstTest::listTree(root), (std::vector<std::string>{"data", "data/c"}));
}

// Every operation must refuse these names, and a rename must refuse them as source and as target.
// "link" looks like an ordinary name but points outside the folder, so the spelling of a name
// alone does not settle it.
TEST_F(FileDataBlockProviderTest, NamesThatLeaveTheFolderAreRefused)
{
    put(root / "outside", "keep");
    fs::create_symlink(root / "outside", folder / "link");
    for (const char* name : {"../x", "/etc/x", "a\\..\\b", "a/b", "..", "../outside", "link"}) {
        EXPECT_FALSE(provider.openWrite(name)) << name;
        EXPECT_FALSE(provider.openRead(name)) << name;
        EXPECT_FALSE(provider.hasDataBlock(name)) << name;
        EXPECT_FALSE(provider.deleteDataBlock(name)) << name;
        EXPECT_FALSE(provider.renameDataBlock(name, "y")) << name;
        EXPECT_FALSE(provider.renameDataBlock("y", name)) << name;
    }
    EXPECT_FALSE(provider.writeBlock("../x", "bytes"));
    EXPECT_EQ(contents(root / "outside"), "keep");
    // The link itself must survive the refused deletion, and no "y" may appear.
    EXPECT_EQ(KstTest::listTree(root), (std::vector<std::string>{"data", "data/link", "outside"}));
    EXPECT_EQ(listener.events, Events{});
}

// The provider cannot list its blocks, and listsBlocks() says so. listBlocks() still empties the
// caller's vector, so old names are not mistaken for a result.
TEST_F(FileDataBlockProviderTest, TheListingIsEmpty)
{
    put(folder / "a", "1");
    std::vector<std::string> names{"stale"};
    provider.listBlocks(names);
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(provider.listsBlocks());
    EXPECT_EQ(provider.openWrite("*")->size(), 0u);
}

} // namespace
