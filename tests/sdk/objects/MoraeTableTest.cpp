/*
 * Checks a table that files lists of entries under recall ids: adding and removing, the byte
 * layout, reading back and printing. Layouts are compared as hex text taken from an in-memory
 * stream. Where notifications matter, the table comes from a counting node, which shows when a
 * change is announced; elsewhere a table stands alone. Failing reads and writes are covered too,
 * and a failed read must leave the old content in place.
 */
#include "objects/MoraeTable.h"

#include "base/Exceptions.h"
#include "objects/Node.h"
#include "support/ByteBufferStream.h"

#include <gtest/gtest.h>

using namespace Kst;

namespace {

typedef MoraeTable::Entry Entry;

// Counts the device events the table raises.
class CountingNode : public Node
{
public:
    CountingNode()
        : Node(1, 1110)
    {
    }
    void onDeviceEvent() override { ++events; }
    int events = 0;
};

} // namespace

TEST(MoraeTableTest, AddingAnEqualEntryKeepsOne)
{
    MoraeTable table;
    const Entry entry(5, 1, MoraeTable::Scene);
    table.addEntry(10, entry);
    table.addEntry(10, entry);
    // An unknown recall id gives a null pointer, so this has to stop the test before the next line
    // follows it.
    ASSERT_NE(nullptr, table.getEntries(10));
    EXPECT_EQ(1u, table.getEntries(10)->size());
    // Equal entries are merged within one recall id; under another id the same entry is kept
    // again.
    table.addEntry(11, entry);
    EXPECT_EQ(2u, table.getRecalls().size());
    table.addEntry(10, Entry(6, 1, MoraeTable::Scene));
    EXPECT_EQ(2u, table.getEntries(10)->size());
}

TEST(MoraeTableTest, RemovingTheLastEntryRemovesTheRecall)
{
    CountingNode node;
    MoraeTable& table = node.getMoraeTable();
    const Entry entry(5, 1, MoraeTable::Preset);
    table.addEntry(10, entry);
    table.addEntry(10, entry);
    // The second add stores nothing new, yet it raises an event like the first. The failed
    // removals below raise none.
    EXPECT_EQ(2, node.events);
    EXPECT_FALSE(table.removeEntry(10, Entry(7, 1, MoraeTable::Preset)));
    EXPECT_FALSE(table.removeEntry(99, entry));
    EXPECT_EQ(2, node.events);
    EXPECT_TRUE(table.removeEntry(10, entry));
    EXPECT_EQ(nullptr, table.getEntries(10));
    EXPECT_EQ(3, node.events);
    // Clearing raises its event even though the table is already empty.
    table.clear();
    EXPECT_EQ(4, node.events);
}

TEST(MoraeTableTest, EmptyTableWritesThreeBytes)
{
    ByteBufferStream stream;
    MoraeTable().write(stream);
    EXPECT_EQ("00 00 03", stream.hex());
}

TEST(MoraeTableTest, RecordLayoutByKeyType)
{
    MoraeTable numbers;
    numbers.addEntry(2, Entry(7, 1, MoraeTable::Snapshot));
    ByteBufferStream a;
    numbers.write(a);
    // In order: one recall (00 01), key type 03, recall id 2, one entry (00 01), then key 7, VD id
    // 1 and action 03.
    EXPECT_EQ("00 01 03 00 02 00 01 00 07 01 03", a.hex());

    MoraeTable texts(OxaType::String);
    Entry named("ab", 4, MoraeTable::Morae);
    // With text keys this number is not written. The record holds a four-byte length, the two
    // characters of "ab", VD id 4 and action 05.
    named.localRecallId = 99;
    texts.addEntry(2, named);
    ByteBufferStream b;
    texts.write(b);
    EXPECT_EQ("00 01 09 00 02 00 01 00 00 00 02 61 62 04 05", b.hex());
}

TEST(MoraeTableTest, RoundTrip)
{
    MoraeTable table(OxaType::String);
    table.addEntry(3, Entry("x", 1, MoraeTable::SVsOnly));
    table.addEntry(3, Entry("y", 2, MoraeTable::DoNothing));
    table.addEntry(1, Entry("z", 0, static_cast<MoraeTable::LocalAction>(9)));
    ByteBufferStream stream;
    table.write(stream);

    CountingNode node;
    // The target starts with the default key type and takes over String from the stream. Reading
    // the whole table raises one event, however many entries it brings.
    node.getMoraeTable().read(stream);
    EXPECT_EQ(1, node.events);
    const MoraeTable& read = node.getMoraeTable();
    EXPECT_EQ(OxaType::String, read.getKeyType());
    EXPECT_EQ(table.getRecalls(), read.getRecalls());
    // Reading accepts content that isValid then turns down, so a successful read says nothing
    // about validity.
    EXPECT_FALSE(read.isValid());
}

TEST(MoraeTableTest, FailedReadKeepsTheTable)
{
    CountingNode node;
    MoraeTable& table = node.getMoraeTable();
    table.addEntry(4, Entry(1, 1, MoraeTable::Scene));
    node.events = 0;

    // Announces two recalls but ends after the first entry's key, before its VD id and action.
    ByteBufferStream truncated = ByteBufferStream::fromHex("00 02 03 00 01 00 01 00 05");
    EXPECT_ANY_THROW(table.read(truncated));
    ByteBufferStream badKey = ByteBufferStream::fromHex("00 01 07 00 01 00 01 00 05 00 00");
    EXPECT_THROW(table.read(badKey), MoraeTableContentException);

    // The read must not touch key type, entries or event count until the whole input has been
    // accepted.
    EXPECT_EQ(OxaType::UWord, table.getKeyType());
    ASSERT_NE(nullptr, table.getEntries(4));
    EXPECT_EQ(Entry(1, 1, MoraeTable::Scene), table.getEntries(4)->front());
    EXPECT_EQ(0, node.events);
}

TEST(MoraeTableTest, BadKeyTypeFailsOnlyWithEntries)
{
    // An unsupported key type goes unnoticed while there is no key to handle: the empty table is
    // valid and writes its header. With the first entry, isValid throws instead of returning
    // false.
    MoraeTable table(static_cast<OxaType>(4));
    EXPECT_TRUE(table.isValid());
    ByteBufferStream empty;
    table.write(empty);
    EXPECT_EQ("00 00 04", empty.hex());

    table.addEntry(1, Entry());
    EXPECT_THROW(table.isValid(), MoraeTableContentException);
    ByteBufferStream stream;
    EXPECT_THROW(table.write(stream), MoraeTableContentException);
}

TEST(MoraeTableTest, Print)
{
    MoraeTable table;
    table.addEntry(2, Entry(7, 1, MoraeTable::Snapshot));
    // The second entry shares the heading of recall 2, and its action without a name is printed as
    // unknown.
    table.addEntry(2, Entry(8, 0, static_cast<MoraeTable::LocalAction>(12)));
    testing::internal::CaptureStdout();
    table.print();
    const std::string ruler(55, '-');
    EXPECT_EQ(ruler
                  + "\nNumber of Morae Ids = 1\nMorae Recall Id 2\n"
                    "\tLocal Recall Id = 7\n\tVD Id = 1\n\tLocal Action = Snapshot\n"
                    "\tLocal Recall Id = 8\n\tVD Id = 0\n\tLocal Action = Unknown !!\n"
                  + ruler + "\n",
              testing::internal::GetCapturedStdout());
}
