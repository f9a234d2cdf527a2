/*
 * Checks the file streams, from the bytes on disk to the exceptions callers see. The output stream
 * puts a property header in front of the fields, and the input stream checks that header on
 * construction. Failing to open or close a file also prints a message, whereas a bad header only
 * throws. Output may be buffered, so the tests compare file content only after the stream is
 * closed or destroyed.
 */
#include "support/StreamTestSupport.h"
#include "support/TempFolder.h"

#include "base/Exceptions.h"
#include "values/OxaBlock.h"
#include "values/OxaFileInputStream.h"
#include "values/OxaFileOutputStream.h"
#include "values/OxaString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

using namespace Kst;

namespace {

// Gives each test a fresh folder and deletes it afterwards, so names such as data.bin can be used
// again.
class OxaFileStreamTest : public testing::Test
{
protected:
    void SetUp() override { m_dir = KstTest::makeTempFolder("oxafilestream").string(); }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string path(const char* name) const { return m_dir + "/" + name; }

    // Reads the file without the stream classes under test, in binary mode so that no byte is
    // translated.
    static std::vector<UByte> fileBytes(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::vector<UByte>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string m_dir;
};

TEST_F(OxaFileStreamTest, RoundTripWithHeader)
{
    const std::string file = path("data.bin");
    {
        OxaFileOutputStream out(file, {{1, 1}});
        out.writeULong(258);
        out.writeString(OxaString("ab"));
        // 24 header bytes are six four-byte words, 4 are the number, and 8 the string: a two-byte
        // count, two UTF-16 units and a terminator.
        EXPECT_EQ(out.getWriteCount(), 24u + 4u + 8u);
        out.writeBlock(OxaBlock()); // an empty last field
        EXPECT_THROW(out.readUByte(), OxaStreamReadException);
        out.close();
    }
    // A leading 1, the pair count 2, the pairs 0/11 and 1/1, and then the first field.
    std::vector<UByte> expected = ulongs({1, 2, 0, 11, 1, 1, 258});
    // The string's count 6 includes its terminator; the last two zeros are the count of the empty
    // block.
    for (UByte b : {0x00, 0x06, 0x00, 0x61, 0x00, 0x62, 0x00, 0x00, 0x00, 0x00})
        expected.push_back(b);
    EXPECT_EQ(fileBytes(file), expected);

    OxaFileInputStream in(file);
    EXPECT_EQ(in.getProperty(0), 11u);
    EXPECT_EQ(in.getProperty(1), 1u);
    EXPECT_EQ(in.readULong(), 258u);
    OxaString text;
    in.readString(text);
    EXPECT_EQ(text, "ab");
    // Starts filled, so that being empty afterwards proves the read replaced it.
    OxaBlock block("x");
    in.readBlock(block);
    EXPECT_TRUE(block.empty());
    // The 36 bytes counted while writing plus 2 for the empty block.
    EXPECT_EQ(in.getReadCount(), 38u);
    EXPECT_EQ(thrownText<OxaStreamReadException>([&] { in.readUByte(); }), "Stream read error");
    EXPECT_EQ(thrownText<OxaStreamWriteException>([&] { in.writeUByte(1); }), "Stream write error");
}

TEST_F(OxaFileStreamTest, ExistingFileIsEmptied)
{
    const std::string file = path("data.bin");
    {
        std::ofstream old(file, std::ios::binary);
        old << std::string(100, 'x');
    }
    {
        // No field is written and close is not called: the destructor alone must bring the header
        // to disk.
        OxaFileOutputStream out(file);
    }
    EXPECT_EQ(fileBytes(file), ulongs({1, 1, 0, 11}));
}

TEST_F(OxaFileStreamTest, OpenFailuresAreReported)
{
    const std::string missing = path("missing.bin");
    testing::internal::CaptureStdout();
    EXPECT_EQ(thrownText<OxaStreamReadException>([&] { OxaFileInputStream in(missing); }), "Stream read error");
    const std::string printed = testing::internal::GetCapturedStdout();
    // Only the start and the final newline are fixed; the text in between is left open.
    EXPECT_EQ(printed.rfind("Can't open file for input " + missing + " ", 0), 0u) << printed;
    EXPECT_EQ(printed.back(), '\n');

    const std::string unwritable = path("no-such-dir/new.bin");
    testing::internal::CaptureStdout();
    EXPECT_EQ(thrownText<OxaStreamWriteException>([&] { OxaFileOutputStream out(unwritable); }), "Stream write error");
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Can't open file for output " + unwritable + " ", 0), 0u);
}

TEST_F(OxaFileStreamTest, ShortOrNewerFilesFailWithoutMessage)
{
    const std::string empty = path("empty.bin");
    // The file opens but ends before the first header word, so this is a read error and not an
    // open failure.
    std::ofstream(empty, std::ios::binary).close();
    testing::internal::CaptureStdout();
    EXPECT_EQ(thrownText<OxaStreamReadException>([&] { OxaFileInputStream in(empty); }), "Stream read error");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    const std::string newer = path("data.bin");
    {
        std::ofstream out(newer, std::ios::binary);
        // Version 12 is one above the 11 that the output stream writes.
        const std::vector<UByte> header = ulongs({1, 1, 0, 12});
        out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    }
    EXPECT_EQ(thrownText<OxaStreamVersionException>([&] { OxaFileInputStream in(newer); }),
              "Incompatible stream version");
}

TEST_F(OxaFileStreamTest, FailedCloseAndFlushReachTheCaller)
{
    // On Linux this device can be opened, but writes to it fail for lack of space. The buffered
    // header therefore causes no error until close or flush.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    {
        OxaFileOutputStream out("/dev/full");
        testing::internal::CaptureStdout();
        EXPECT_EQ(thrownText<OxaStreamWriteException>([&] { out.close(); }), "Stream write error");
        EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Can't close file ", 0), 0u);
    }
    {
        OxaFileOutputStream out("/dev/full");
        // The file is still open after this failure. The destructor must swallow a second one,
        // since an exception leaving a destructor ends the program.
        EXPECT_EQ(thrownText<OxaStreamWriteException>([&] { out.flush(); }), "Stream write error");
    } // the destructor stays quiet
}

} // namespace
