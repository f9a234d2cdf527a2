/*
 * Drives the in-memory block store through its public calls and compares the recorded listener
 * events with the calls that succeeded. Blocks are set up with putBlock where the event list must
 * stay empty, since putBlock tells the listeners nothing, and with openWrite or writeBlock
 * elsewhere. A writer's bytes are visible under the name at once, but the event waits for close,
 * and abort brings the earlier content back. The last two tests need no fixture: one covers the
 * registry that finds providers by name, the other the check for names that could lead out of a
 * folder.
 */
#include "storage/MemDataBlockProvider.h"
#include "base/Exceptions.h"
#include "storage/DataBlock.h"
#include "storage/DataProviderRegistry.h"
#include "support/RecordingStorageListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Kst;
using Events = std::vector<std::string>;

namespace {

class MemDataBlockProviderTest : public testing::Test
{
protected:
    MemDataBlockProviderTest() { provider.addListener(&listener); }

    // A missing block and an empty one both make readBlock answer false, so use this for blocks
    // that hold bytes; otherwise the calling test fails here.
    std::string readAll(const std::string& name)
    {
        std::string bytes;
        EXPECT_TRUE(provider.readBlock(name, bytes));
        return bytes;
    }

    MemDataBlockProvider provider;
    KstTest::RecordingStorageListener listener;
};

TEST_F(MemDataBlockProviderTest, AWrittenBlockIsToldWhenItIsClosed)
{
    std::unique_ptr<DataBlock> block = provider.openWrite("x");
    ASSERT_TRUE(block);
    EXPECT_TRUE(block->write("abc", 3));
    EXPECT_TRUE(provider.hasDataBlock("x"));
    // The name exists and has bytes by now, yet nothing may be told before close.
    EXPECT_EQ(listener.events, Events{});
    EXPECT_TRUE(block->close());
    // Destroying a block that is already closed must not tell the change a second time.
    block.reset();
    EXPECT_EQ(listener.events, Events{"changed x"});

    std::unique_ptr<DataBlock> reader = provider.openRead("x");
    ASSERT_EQ(reader->size(), 3u);
    char bytes[8] = {};
    // Asking for 8 bytes where 3 are left is no error: the read is cut short and returns 3.
    EXPECT_EQ(reader->read(bytes, sizeof bytes), 3u);
    EXPECT_EQ(std::string(bytes, 3), "abc");
    // With nothing left, read throws instead of returning 0. The inner catch checks the text and
    // throws again, because EXPECT_THROW has to see the exception itself.
    EXPECT_THROW(
        {
            try {
                reader->read(bytes, sizeof bytes);
            } catch (const KstException& failure) {
                EXPECT_STREQ(failure.what(), "End of block");
                throw;
            }
        },
        KstException);
    reader.reset();
    EXPECT_EQ(listener.events, Events{"changed x"});
}

TEST_F(MemDataBlockProviderTest, OpeningForWritingEmptiesAtOnceAndAbortingGivesItBack)
{
    provider.putBlock("x", "old");
    std::unique_ptr<DataBlock> block = provider.openWrite("x");
    // Opening for writing has already emptied the block for other readers, before a byte is
    // written.
    EXPECT_EQ(provider.openRead("x")->size(), 0u);
    block->write("new", 3);
    EXPECT_EQ(readAll("x"), "new");
    block->abort();
    // After an abort there is nothing to commit, so close answers false, and the later destruction
    // must not store "new" either.
    EXPECT_FALSE(block->close());
    block.reset();
    EXPECT_EQ(readAll("x"), "old");

    // A block that was new goes again.
    provider.openWrite("fresh")->abort();
    EXPECT_FALSE(provider.hasDataBlock("fresh"));
    EXPECT_EQ(listener.events, Events{});
}

TEST_F(MemDataBlockProviderTest, ABlockOutlivesTheDeletionOfItsName)
{
    provider.putBlock("x", "abc");
    // Reader and writer share one set of bytes that lives on without its name. "abc" is emptied by
    // openWrite, the name is deleted, "def" is written, and the reader opened at the start then
    // sees "def". The abort neither brings the name back nor returns "abc" to the reader.
    std::unique_ptr<DataBlock> reader = provider.openRead("x");
    std::unique_ptr<DataBlock> writer = provider.openWrite("x");
    EXPECT_TRUE(provider.deleteDataBlock("x"));
    writer->write("def", 3);
    writer->abort();
    EXPECT_FALSE(provider.hasDataBlock("x"));
    EXPECT_EQ(reader->size(), 3u);
    char bytes[4] = {};
    EXPECT_EQ(reader->read(bytes, 3), 3u);
    EXPECT_EQ(std::string(bytes, 3), "def");
}

TEST_F(MemDataBlockProviderTest, TheListingNamesTheBlocksInTextOrder)
{
    provider.writeBlock("b", "2");
    provider.writeBlock("a", "1");
    std::unique_ptr<DataBlock> listing = provider.openRead("*");
    // The listing holds a name and a newline per block, so "a" and "b" make 4 bytes. They come
    // sorted although "b" was written first.
    std::string bytes(listing->size(), '\0');
    EXPECT_EQ(listing->read(&bytes[0], 100), 4u);
    EXPECT_EQ(bytes, "a\nb\n");
    // The entry put in beforehand shows that listBlocks replaces the vector's content and does not
    // append to it.
    std::vector<std::string> names{"stale"};
    provider.listBlocks(names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(provider.listsBlocks());
}

TEST_F(MemDataBlockProviderTest, OnlyWhatSucceedsIsTold)
{
    provider.putBlock("a", "1");
    provider.putBlock("b", "2");
    // Renaming onto a taken name is refused and must not overwrite the target: "b" still reads "2"
    // below.
    EXPECT_FALSE(provider.renameDataBlock("a", "b"));
    EXPECT_FALSE(provider.renameDataBlock("missing", "c"));
    EXPECT_FALSE(provider.deleteDataBlock("missing"));
    EXPECT_EQ(listener.events, Events{});
    EXPECT_EQ(readAll("b"), "2");

    EXPECT_TRUE(provider.renameDataBlock("a", "c"));
    EXPECT_TRUE(provider.deleteDataBlock("b"));
    EXPECT_EQ(listener.events, (Events{"renamed a c", "deleted b"}));
    EXPECT_EQ(readAll("c"), "1");
    EXPECT_FALSE(provider.hasDataBlock("a"));
}

TEST_F(MemDataBlockProviderTest, ABusyStoreOpensAndChangesNothing)
{
    provider.putBlock("a", "1");
    EXPECT_TRUE(provider.setBusy());
    // A second setBusy fails while the first holds, so the result tells a caller whether it owns
    // the busy state. Asking for names still works meanwhile; opening, deleting and renaming do
    // not.
    EXPECT_FALSE(provider.setBusy());
    EXPECT_FALSE(provider.openWrite("a"));
    EXPECT_FALSE(provider.openRead("a"));
    EXPECT_FALSE(provider.deleteDataBlock("a"));
    EXPECT_FALSE(provider.renameDataBlock("a", "b"));
    EXPECT_TRUE(provider.hasDataBlock("a"));
    std::vector<std::string> names;
    provider.listBlocks(names);
    EXPECT_EQ(names.size(), 1u);
    // One clearBusy is enough, as the failed second setBusy did not count.
    provider.clearBusy();
    EXPECT_TRUE(provider.openRead("a"));
}

TEST_F(MemDataBlockProviderTest, MissingAndEmptyNames)
{
    // An empty name gives a null block, while a missing name makes openRead throw. readBlock turns
    // the missing case into false.
    EXPECT_FALSE(provider.openWrite(""));
    EXPECT_FALSE(provider.openRead(""));
    EXPECT_THROW(provider.openRead("missing"), KstException);
    std::string bytes;
    EXPECT_FALSE(provider.readBlock("missing", bytes));
    provider.putBlock("empty", "");
    EXPECT_FALSE(provider.readBlock("empty", bytes));
}

TEST_F(MemDataBlockProviderTest, ListenersAreToldOnceEachInTheOrderOfAdding)
{
    KstTest::RecordingStorageListener second;
    provider.addListener(&second);
    // The fixture has already added this listener. Adding it again must have no effect, or
    // "reloaded" would be recorded twice.
    provider.addListener(&listener);
    provider.notifyReloaded();
    provider.removeListener(&second);
    provider.notifyDeleted("x");
    EXPECT_EQ(listener.events, (Events{"reloaded", "deleted x"}));
    EXPECT_EQ(second.events, Events{"reloaded"});
}

TEST(DataProviderRegistryTest, ProvidersByName)
{
    DataProviderRegistry registry;
    MemDataBlockProvider first;
    MemDataBlockProvider second;
    registry.registerProvider("mem", &first);
    EXPECT_TRUE(registry.hasProvider("mem"));
    EXPECT_EQ(&registry.getProvider("mem"), &first);
    try {
        // A taken name is refused with an exception, and the first provider stays registered. FAIL
        // covers the case that nothing is thrown.
        registry.registerProvider("mem", &second);
        FAIL();
    } catch (const KstException& failure) {
        EXPECT_STREQ(failure.what(), "Provider already exists");
    }
    EXPECT_EQ(&registry.getProvider("mem"), &first);
    registry.unregisterProvider("mem");
    // Removing a name that is no longer registered is allowed and does nothing.
    registry.unregisterProvider("mem");
    try {
        registry.getProvider("mem");
        FAIL();
    } catch (const KstException& failure) {
        EXPECT_STREQ(failure.what(), "Data provider does not exist : mem");
    }
}

TEST(DataBlockProviderTest, ConfinedNames)
{
    // The listing name "*" and the empty name pass, since neither can lead out of a folder.
    for (const char* name : {"x", "a.b", "*", "", "a b"})
        EXPECT_TRUE(DataBlockProvider::isConfinedName(name)) << name;
    // Both kinds of slash are refused, even without "..". The name with a zero byte needs its
    // length given, as a plain literal would end at "a" and pass.
    for (const std::string& name :
         std::vector<std::string>{"../x", "/etc/x", "a\\..\\b", "a/b", "..", "a\\b", std::string("a\0b", 3)})
        EXPECT_FALSE(DataBlockProvider::isConfinedName(name)) << name;
}

} // namespace
