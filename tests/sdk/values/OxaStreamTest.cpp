/*
 * Checks the byte format of the stream operators and that reading reverses writing. Numbers are
 * big-endian, strings have three encodings chosen by property 1, and strings and blocks carry a
 * count in front. Most tests use ByteBufferStream, whose hex text shows the bytes not yet read.
 * Values too large for their count field are refused before anything is written. A failed read of
 * a string or an OxaBlock leaves the target unchanged.
 */
#include "values/OxaStream.h"
#include "base/Exceptions.h"
#include "support/ByteBufferStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Kst;

TEST(OxaStreamTest, FixedWidthFieldsAreBigEndian)
{
    struct Case
    {
        std::function<void(OxaStream&)> write;
        std::string bytes;
    };
    // Negative numbers are in two's complement (-2 as a word is FF FE) and floats in IEEE 754
    // form. Booleans and OxaType take one byte, OxaError four, and OxaUnits and OxaPercent eight
    // as doubles.
    const std::vector<Case> cases = {
        {[](OxaStream& s) { s.writeULong(258); }, "00 00 01 02"},
        {[](OxaStream& s) { s.writeWord(-2); }, "FF FE"},
        {[](OxaStream& s) { s.writeLong64(1); }, "00 00 00 00 00 00 00 01"},
        {[](OxaStream& s) { s.writeFloat32(1.0f); }, "3F 80 00 00"},
        {[](OxaStream& s) { s.writeFloat64(1.0); }, "3F F0 00 00 00 00 00 00"},
        {[](OxaStream& s) { s << Byte(-1) << UByte(2) << UWord(0xABCD); }, "FF 02 AB CD"},
        {[](OxaStream& s) { s << Long(-2) << ULong64(0x0102030405060708ULL); }, "FF FF FF FE 01 02 03 04 05 06 07 08"},
        {[](OxaStream& s) { s << true << false << OxaType::Error; }, "01 00 7F"},
        {[](OxaStream& s) { s << OxaError(1) << OxaUnits(1.0) << OxaPercent(-2.0); },
         "00 00 00 01 3F F0 00 00 00 00 00 00 C0 00 00 00 00 00 00 00"},
    };
    for (const Case& c : cases) {
        ByteBufferStream stream;
        c.write(stream);
        EXPECT_EQ(stream.hex(), c.bytes);
    }
}

TEST(OxaStreamTest, ReadsBackWhatItWrites)
{
    ByteBufferStream stream;
    // 250, 65000, 4000000000 and 18000000000000000000 lie above the signed range of their width,
    // so a reader that mixed up signed and unsigned would fail here.
    stream << Byte(-5) << UByte(250) << Word(-300) << UWord(65000) << Long(-70000) << ULong(4000000000u)
           << Long64(-5000000000LL) << ULong64(18000000000000000000ULL) << 1.0f << -0.1 << OxaType::BigBlock;
    Byte b;
    UByte ub;
    Word w;
    UWord uw;
    Long l;
    ULong ul;
    Long64 l64;
    ULong64 ul64;
    float f;
    double d;
    OxaType t;
    stream >> b >> ub >> w >> uw >> l >> ul >> l64 >> ul64 >> f >> d >> t;
    EXPECT_EQ(b, -5);
    EXPECT_EQ(ub, 250);
    EXPECT_EQ(w, -300);
    EXPECT_EQ(uw, 65000);
    EXPECT_EQ(l, -70000);
    EXPECT_EQ(ul, 4000000000u);
    EXPECT_EQ(l64, -5000000000LL);
    EXPECT_EQ(ul64, 18000000000000000000ULL);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(d, -0.1);
    EXPECT_EQ(t, OxaType::BigBlock);
    EXPECT_EQ(stream.getReadCount(), stream.getWriteCount());
    // The field widths in the order written, 43 bytes in all.
    EXPECT_EQ(stream.getReadCount(), 1u + 1 + 2 + 2 + 4 + 4 + 8 + 8 + 4 + 8 + 1);
}

TEST(OxaStreamTest, BoolReaderTakesAnyNonZeroByte)
{
    ByteBufferStream stream = ByteBufferStream::fromHex("02 00");
    // Both start with the opposite of the expected result, so a reader that stored nothing would
    // be noticed.
    bool a = false, b = true;
    stream >> a >> b;
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
}

TEST(OxaStreamTest, StringEncodings)
{
    struct Case
    {
        ULong encoding;
        std::string text;
        std::string bytes;
    };
    // Encodings 0 and 2 write a four-byte length and the bytes. Encoding 1 writes a two-byte
    // length, UTF-16 units and a zero unit: "abc" takes 3 * 2 + 2 = 8. A character beyond 16 bits
    // becomes the pair D83D DE00, so 4 + 2 = 6. The unknown encoding 7 writes and reads nothing.
    const std::vector<Case> cases = {
        {0, "abc", "00 00 00 03 61 62 63"},
        {1, "abc", "00 08 00 61 00 62 00 63 00 00"},
        {2, "abc", "00 00 00 03 61 62 63"},
        {0, "", "00 00 00 00"},
        {1, "", "00 02 00 00"},
        {2, "", "00 00 00 00"},
        {1, "\xF0\x9F\x98\x80", "00 06 D8 3D DE 00 00 00"},
        {7, "abc", ""},
    };
    for (const Case& c : cases) {
        ByteBufferStream stream(c.encoding);
        stream << OxaString(c.text);
        EXPECT_EQ(stream.hex(), c.bytes) << c.encoding << " " << c.text;
        // Preset so that "nothing was read" differs from "an empty string was read".
        OxaString back = "unchanged";
        stream >> back;
        EXPECT_EQ(back, c.encoding == 7 ? "unchanged" : c.text);
        EXPECT_EQ(stream.remaining(), 0u);
    }
}

TEST(OxaStreamTest, EmbeddedZeroByte)
{
    // The length is given because the text would otherwise end at the zero byte.
    const OxaString text(std::string("ab\0cd", 5));
    ByteBufferStream plain(0);
    plain << text << UByte(9);
    OxaString back;
    UByte next = 0;
    plain >> back >> next;
    // Encoding 0 loses everything from the zero byte on, yet the next field still arrives intact.
    EXPECT_EQ(back, "ab");
    EXPECT_EQ(next, 9);

    // Encoding 2 keeps all five bytes.
    ByteBufferStream raw(2);
    raw << text;
    raw >> back;
    EXPECT_EQ(back, text);
}

TEST(OxaStreamTest, LongStringsTakeTheHeapPath)
{
    const OxaString text(70000, 'x');
    // Encoding 1 is left out because its two-byte count ends at 65535.
    for (ULong encoding : {0u, 2u}) {
        ByteBufferStream stream(encoding);
        stream << text;
        OxaString back;
        stream >> back;
        EXPECT_EQ(back, text);
    }
}

TEST(OxaStreamTest, Utf16ReadRules)
{
    struct Case
    {
        std::string bytes;
        bool fails;
        std::string text;
    };
    // The first two bytes give the length including the terminator. In the last case 6 promises
    // two units and a terminator, but a single unit follows.
    const std::vector<Case> cases = {
        {"00 05 00 61 00 00", false, "a"}, // odd count: (5 div 2) - 1 units
        {"00 08 00 61 00 62 00 63 00 01", true, ""}, // terminator must be 0
        {"00 00", true, ""}, // too short to hold the terminator
        {"00 01 00 00", true, ""},
        {"00 06 00 61", true, ""}, // stream ends inside the text
    };
    for (const Case& c : cases) {
        ByteBufferStream stream = ByteBufferStream::fromHex(c.bytes, 1);
        OxaString target = "old";
        if (c.fails) {
            try {
                stream >> target;
                ADD_FAILURE() << c.bytes;
            } catch (const OxaStreamReadException& e) {
                // Only the beginning is compared, which leaves room for details such as an offset.
                EXPECT_EQ(std::string(e.what()).rfind("Stream read error", 0), 0u);
            }
            EXPECT_EQ(target, "old");
        } else {
            stream >> target;
            EXPECT_EQ(target, c.text);
        }
    }
}

TEST(OxaStreamTest, OversizedValuesAreRefusedBeforeWriting)
{
    ByteBufferStream stream(0);
    OxaBlock fits(ByteString(65535, 7));
    stream << fits;
    // 65535 is the largest two-byte count; the count itself adds 2.
    EXPECT_EQ(stream.bytes().size(), 65537u);

    ByteBufferStream empty(1);
    EXPECT_THROW(empty << OxaBlock(ByteString(65536, 7)), OxaStreamWriteException);
    // 32767 units and the terminator take 65536 bytes, one more than the count can hold.
    EXPECT_THROW(empty << OxaString(32767, 'a'), OxaStreamWriteException);
    // Two-unit characters count as two units.
    std::string pairs;
    // 16384 characters of two units are 32768 units, too many, although counted as characters they
    // would fit.
    for (int i = 0; i < 16384; ++i)
        pairs += "\xF0\x9F\x98\x80";
    EXPECT_THROW(empty << OxaString(pairs), OxaStreamWriteException);
    // A count written before the check would leave half a field in the stream.
    EXPECT_EQ(empty.getWriteCount(), 0u);
    EXPECT_TRUE(empty.bytes().empty());

    // The longest text that fits: 32766 * 2 + 2 = 65534, or FF FE.
    empty << OxaString(32766, 'a');
    EXPECT_EQ(empty.bytes().size(), 2u + 2 * 32766 + 2);
    EXPECT_EQ(empty.hex().substr(0, 5), "FF FE");
    OxaString back;
    empty >> back;
    EXPECT_EQ(back, OxaString(32766, 'a'));
}

TEST(OxaStreamTest, Blocks)
{
    ByteBufferStream stream;
    stream << OxaBlock(ByteString(300, 1)) << OxaBigBlock(ByteString(300, 2).data(), 300);
    // 300 is 01 2C. OxaBlock has a two-byte count and OxaBigBlock, checked below, a four-byte one.
    EXPECT_EQ(stream.hex().substr(0, 8), "01 2C 01");
    OxaBlock block;
    stream >> block;
    EXPECT_EQ(block, OxaBlock(ByteString(300, 1)));
    EXPECT_EQ(stream.hex().substr(0, 14), "00 00 01 2C 02");
    OxaBigBlock big;
    stream >> big;
    EXPECT_EQ(big.size(), 300u);

    ByteBufferStream shortStream = ByteBufferStream::fromHex("00 03 01 02");
    // Three bytes are promised and two exist, so the target may change only after all have
    // arrived.
    OxaBlock kept(ByteString{9});
    EXPECT_THROW(shortStream >> kept, OxaStreamReadException);
    EXPECT_EQ(kept, OxaBlock(ByteString{9}));
}

TEST(OxaStreamTest, HugeCountOnlyReadsWhatIsThere)
{
    // Allocating 4294967295 bytes in advance could fail with another exception, so the reader must
    // come upon the end of the data first.
    ByteBufferStream stream = ByteBufferStream::fromHex("FF FF FF FF 61 62");
    OxaBigBlock big;
    EXPECT_THROW(stream >> big, OxaStreamReadException);
    ByteBufferStream text = ByteBufferStream::fromHex("FF FF FF F0 61 62");
    OxaString target = "old";
    EXPECT_THROW(text >> target, OxaStreamReadException);
    EXPECT_EQ(target, "old");
}

TEST(OxaStreamTest, ReadUntil)
{
    ByteBufferStream stream = ByteBufferStream::fromHex("61 62 0A 63 64");
    std::string line = "old";
    stream.readUntil(line, '\n');
    EXPECT_EQ(line, "ab\n");
    // Reading stops right behind the newline; the rest stays for the next read.
    EXPECT_EQ(stream.hex(), "63 64");

    ByteBufferStream longLine;
    const std::string text = std::string(250, 'q') + "\n";
    longLine.writeBytes(text.data(), static_cast<ULong>(text.size()));
    longLine.readUntil(line, '\n');
    EXPECT_EQ(line, text);
}

TEST(OxaStreamTest, BaseStreamCountsPropertiesAndSkip)
{
    // The plain base class works without data behind it: writes and skips only move the counters.
    OxaStream stream;
    EXPECT_EQ(stream.getProperty(0), 11u);
    EXPECT_EQ(stream.getProperty(1), 0u);
    EXPECT_EQ(stream.getProperty(2), 0xFFFFFFFFu);
    stream.writeULong(1);
    stream << OxaString("abc");
    // 4 for the number, 4 for the string's length and 3 for its characters.
    EXPECT_EQ(stream.getWriteCount(), 11u);
    // The setters return the count they replace.
    EXPECT_EQ(stream.setWriteCount(2), 11u);
    EXPECT_EQ(stream.getWriteCount(), 2u);
    EXPECT_EQ(stream.skip(5), 5u);
    // Skipped bytes count as read.
    EXPECT_EQ(stream.getReadCount(), 5u);
    EXPECT_EQ(stream.setReadCount(0), 5u);

    ByteBufferStream bytes = ByteBufferStream::fromHex("01 02 03");
    EXPECT_EQ(bytes.skip(2), 2u);
    EXPECT_EQ(bytes.hex(), "03");
}
