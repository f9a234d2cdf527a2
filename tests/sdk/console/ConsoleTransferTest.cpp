/*
 * Tests moving whole blocks of bytes between a console and its stores with the commands read and
 * write. A write announces a length, and the lines that follow are taken as raw bytes until that
 * many have arrived; then the block is committed and the listener hears of it. A read replies with
 * the size, and each further line fetches the next chunk. In between, the console is in a transfer
 * and does not treat its input as commands. The tests check both the replies and what really ended
 * up in the store, including refused, abandoned and failing transfers.
 */
#include "base/Exceptions.h"
#include "console/Console.h"
#include "storage/DataBlock.h"
#include "storage/DataProviderRegistry.h"
#include "storage/FileDataBlockProvider.h"
#include "storage/MemDataBlockProvider.h"
#include "storage/SQLiteDataBlockProvider.h"
#include "support/ConsoleTestNode.h"
#include "support/ConsoleTranscript.h"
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
using KstTest::expectTranscript;
using Events = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// A console with the stores "mem" (memory), "files" (the folder data) and
// "db" (an SQLite file), all in a folder of the test's own.
class ConsoleTransferTest : public testing::Test
{
protected:
    // The comma expression creates the data folder before its path is handed to the file provider.
    // It relies on root being declared, and so initialised, before files.
    ConsoleTransferTest()
        : root(KstTest::makeTempFolder("console-transfer"))
        , files((fs::create_directory(root / "data"), (root / "data").string()))
    {
        // Opening the database may write to stderr; the text is captured and thrown away to keep
        // the test output readable. For this reason db is created in the body and not in the
        // initialiser list.
        testing::internal::CaptureStderr();
        db = std::make_unique<KstStorage::SQLiteDataBlockProvider>((root / "presets.db").string());
        testing::internal::GetCapturedStderr();
        storage.registerProvider("mem", &mem);
        storage.registerProvider("files", &files);
        storage.registerProvider("db", db.get());
        // The listener hears the memory store alone; the database test adds one of its own.
        mem.addListener(&listener);
        console.setStorage(&storage);
    }
    ~ConsoleTransferTest() override { fs::remove_all(root); }

    // Reads straight from the memory store and not through the console, so a test sees what was
    // committed independently of the read command.
    std::string block(const std::string& name)
    {
        std::string bytes;
        mem.readBlock(name, bytes);
        return bytes;
    }
    // Reads the block through the console: the reply to "read", then the chunks.
    std::vector<std::string> readOut(const std::string& path)
    {
        std::vector<std::string> replies{console.processCommand("read " + path)};
        // An empty line is enough to ask for the next chunk. The first element of the result is
        // the readr header, the chunks follow it.
        while (console.getReadPending() != 0)
            replies.push_back(console.processCommand(""));
        return replies;
    }

    // The order of the members matters: root comes before the providers that use it, and console
    // comes last, so it is destroyed before the node and the storage it points to.
    fs::path root;
    MemDataBlockProvider mem;
    FileDataBlockProvider files;
    std::unique_ptr<KstStorage::SQLiteDataBlockProvider> db;
    DataProviderRegistry storage;
    KstTest::RecordingStorageListener listener;
    KstTest::ConsoleTestNode node;
    Console console{node.access(), true};
};

TEST_F(ConsoleTransferTest, AWriteTakesItsBytesInPiecesAndAReadHandsThemOut)
{
    // Pieces of 4, 4 and 2 bytes make up the announced 10. The line end inside the second piece
    // counts as a byte of the block, and just the piece that completes the length gets a reply.
    expectTranscript(console, {
                                  {"write mem\\x 10", "writer OK\n"},
                                  {"abcd", ""},
                                  {"ef\ng", ""},
                                  {"hi", "writer Received\n"},
                              });
    EXPECT_EQ(block("x"), "abcdef\nghi");
    // One event for three pieces: the block is committed once, when it is complete.
    EXPECT_EQ(listener.events, Events{"changed x"});
    EXPECT_EQ(readOut("mem\\x"), (std::vector<std::string>{"readr mem\\x 10\n", "abcdef\nghi"}));
    // Bytes beyond the announced length are not the block's.
    expectTranscript(console, {{"write mem\\y 3", "writer OK\n"}, {"xyzEXTRA", "writer Received\n"}});
    EXPECT_EQ(block("y"), "xyz");
    // An ordinary command works again, so the surplus "EXTRA" neither kept the transfer open nor
    // stayed behind as input.
    expectTranscript(console, {{"get \\\\Preset\\Gain1\\SV\\Count", "get \"\\\\Preset\\Gain1\\SV\\Count\" \"10\"\n"}});
}

TEST_F(ConsoleTransferTest, ALargeBlockReadsOutInChunksOfAThousand)
{
    // 2500 bytes come out as 1000, 1000 and 500, which with the header makes four replies.
    const std::string bytes(2500, 'b');
    mem.putBlock("big", bytes);
    const std::vector<std::string> replies = readOut("mem\\big");
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[0], "readr mem\\big 2500\n");
    EXPECT_EQ(replies[1].size(), 1000u);
    EXPECT_EQ(replies[2].size(), 1000u);
    EXPECT_EQ(replies[3].size(), 500u);
    EXPECT_EQ(replies[1] + replies[2] + replies[3], bytes);
}

TEST_F(ConsoleTransferTest, EmptyWritesAndReads)
{
    mem.putBlock("x", "old");
    mem.putBlock("empty", "");
    // A length of 0 completes the write at once, with no data line to follow. A length that is no
    // number, such as "abc", has the same effect.
    expectTranscript(console, {
                                  {"write mem\\x 0", "writer Deleted\n"},
                                  {"write mem\\x abc", "writer Deleted\n"},
                                  {"read mem\\empty", "readr mem\\empty 0\n"},
                                  // The next line only closes the empty block.
                                  {"get \\\\Preset\\Gain1\\SV\\Count", ""},
                                  {"get \\\\Preset\\Gain1\\SV\\Count", "get \"\\\\Preset\\Gain1\\SV\\Count\" \"10\"\n"},
                              });
    // In spite of the reply "Deleted" the block can still be opened; it is merely empty.
    EXPECT_EQ(mem.openRead("x")->size(), 0u);
}

TEST_F(ConsoleTransferTest, RefusedTransfers)
{
    mem.putBlock("x", "old");
    // The length 67108865 is one byte more than 64 MiB, and 99999999999 does not fit in 32 bits.
    // Leaving out the block name is refused for this store, though the database accepts it.
    expectTranscript(console, {
                                  {"write mem\\x", "error resource name and length required\n"},
                                  {"write mem\\x 1 2", "error resource name and length required\n"},
                                  {"read", "error provider name required\n"},
                                  {"read mem\\x extra", "error provider name required\n"},
                                  {"write nope\\x 3", "error Data provider does not exist : nope\n"},
                                  {"read nope", "error Data provider does not exist : nope\n"},
                                  {"read mem\\missing", "error Resource not found\n"},
                                  {"write mem 3", "error could not write to block\n"},
                                  {"read mem", "error could not read from block\n"},
                                  // Larger than the store takes: refused before the old bytes go.
                                  {"write mem\\x 67108865", "error could not write to block\n"},
                                  {"write mem\\x 99999999999", "error could not write to block\n"},
                              });
    EXPECT_EQ(block("x"), "old");
    // A busy store refuses both directions, with the same replies as for a path without a block
    // name.
    mem.setBusy();
    expectTranscript(console, {
                                  {"write mem\\x 3", "error could not write to block\n"},
                                  {"read mem\\x", "error could not read from block\n"},
                              });
    mem.clearBusy();
    // The list is still empty because putBlock raises no event and no refused write touched the
    // store. Nor may a refused write leave the console waiting for bytes.
    EXPECT_EQ(listener.events, Events{});
    EXPECT_EQ(console.getWritePending(), 0u);
}

TEST_F(ConsoleTransferTest, BlockNamesStayInTheirStore)
{
    // Slashes, parent folders, further separators and a leading root prefix are all refused, for
    // reading as well as writing, and in the memory store just as in the folder.
    for (const char* path :
         {"files\\../x", "files\\/etc/x", "files\\a\\..\\b", "files\\..", "mem\\a/b", "\\\\mem\\x"}) {
        expectTranscript(console, {
                                      {std::string("write ") + path + " 3", "error invalid block name\n"},
                                      {std::string("read ") + path, "error invalid block name\n"},
                                  });
    }
    expectTranscript(console, {
                                  {"write files\\x 3", "writer OK\n"},
                                  {"abc", "writer Received\n"},
                                  {"read files\\x", "readr files\\x 3\n"},
                                  {"", "abc"},
                              });
    // The listing covers the whole test folder, so a file that landed beside data instead of
    // inside it would show up here.
    EXPECT_EQ(KstTest::listTree(root), (std::vector<std::string>{"data", "data/x", "presets.db"}));
}

TEST_F(ConsoleTransferTest, AnAbandonedWriteIsNeverCommitted)
{
    mem.putBlock("x", "old");
    {
        // This console is destroyed with 3 of 6 bytes received. The old content must survive, so
        // incoming bytes may not replace the block before the last one is there.
        Console leaving(node.access(), true);
        leaving.setStorage(&storage);
        expectTranscript(leaving, {{"write mem\\x 6", "writer OK\n"}, {"new", ""}});
    }
    EXPECT_EQ(block("x"), "old");
    expectTranscript(console, {{"write mem\\fresh 6", "writer OK\n"}, {"new", ""}});
    // Aborting drops the 3 bytes received: a block that did not exist before is not created, and
    // the console waits for no more data.
    console.abortTransfer();
    EXPECT_FALSE(mem.hasDataBlock("fresh"));
    EXPECT_EQ(console.getWritePending(), 0u);
    expectTranscript(console, {{"exit", "bye"}});
    EXPECT_EQ(listener.events, Events{});
}

TEST_F(ConsoleTransferTest, AFailingReadDropsTheTransfer)
{
    mem.putBlock("x", "abcdef");
    expectTranscript(console, {{"read mem\\x", "readr mem\\x 6\n"}});
    // The block shrinks under the read.
    mem.writeBlock("x", "ab");
    // The header promised 6 bytes but 2 are left. The first chunk's reply is not checked; the next
    // request is the one expected to throw.
    console.processCommand("");
    EXPECT_THROW(console.processCommand(""), KstException);
    // The failed transfer has to be forgotten, or the next line would be taken as a request for a
    // chunk and not as a command.
    EXPECT_EQ(console.getReadPending(), 0u);
    expectTranscript(console, {{"read mem\\x", "readr mem\\x 2\n"}, {"", "ab"}});
}

TEST_F(ConsoleTransferTest, TransfersNeedAUserWhoMayChangeTheNode)
{
    mem.putBlock("x", "abc");
    // From here on the console asks for a user. Without one, and as guest, both directions are
    // refused; the operator may read.
    console.setUserTable(&node.users);
    expectTranscript(console, {
                                  {"read mem\\x", "error Security exception : user cannot use storage\n"},
                                  {"write mem\\x 3", "error Security exception : user cannot use storage\n"},
                                  {"connect guest gu", "connect logged in as guest\n"},
                                  {"read mem\\x", "error Security exception : user cannot use storage\n"},
                                  {"connect operator op", "connect logged in as operator\n"},
                                  {"read mem\\x", "readr mem\\x 3\n"},
                                  {"", "abc"},
                              });
}

TEST_F(ConsoleTransferTest, TheWholeDatabaseMovesAsOneBlock)
{
    KstTest::RecordingStorageListener dbListener;
    db->addListener(&dbListener);
    db->writeBlock("row", "1");
    // A path that names just the database store reads all of it as one block. Its size is up to
    // SQLite, so the header is compared with the bytes that actually came.
    std::vector<std::string> replies = readOut("db");
    ASSERT_GE(replies.size(), 2u);
    std::string bytes;
    for (std::size_t i = 1; i < replies.size(); ++i)
        bytes += replies[i];
    EXPECT_EQ(replies[0], "readr db " + std::to_string(bytes.size()) + "\n");
    db->writeBlock("row", "2");

    // Writing the snapshot back brings the first row back.
    expectTranscript(console, {{"write db\\ " + std::to_string(bytes.size()), "writer OK\n"}});
    std::string reply;
    // Sends the snapshot in pieces of 1000 bytes. Only the last reply is kept, as the write is
    // confirmed when the final piece arrives.
    for (std::size_t done = 0; done < bytes.size(); done += 1000)
        reply = console.processCommand(bytes.substr(done, 1000));
    EXPECT_EQ(reply, "writer Received\n");
    std::string row;
    EXPECT_TRUE(db->readBlock("row", row));
    EXPECT_EQ(row, "1");
    // Two single writes are followed by one "reloaded", since restoring the snapshot replaces
    // everything at once and not row by row.
    EXPECT_EQ(dbListener.events, (Events{"changed row", "changed row", "reloaded"}));

    // Bytes that are no database are refused and the live rows stay.
    testing::internal::CaptureStderr();
    // The text is exactly the 9 bytes announced. The length is accepted first, and the refusal
    // comes when the content is complete and turns out not to be a database.
    expectTranscript(console, {
                                  {"write db 9", "writer OK\n"},
                                  {"not an db", "error could not write to block\n"},
                              });
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(db->readBlock("row", row));
    EXPECT_EQ(row, "1");
    EXPECT_EQ(dbListener.events.back(), "reloaded");
    EXPECT_EQ(dbListener.events.size(), 3u);
}

} // namespace
