/*
 * Checks the in-memory streams, where writes append to a buffer and reads follow with a position
 * of their own. Running out of data throws with the offset reached. The write count is separate
 * from the buffer: clearing it or loading it from another stream leaves the count alone. The
 * property variant puts a header in front, which also selects how strings are stored.
 */
#include "support/StreamTestSupport.h"

#include "base/Exceptions.h"
#include "values/OxaMemoryPropertyStream.h"
#include "values/OxaString.h"

#include <gtest/gtest.h>

using namespace Kst;

TEST(OxaMemoryStream, ShortReadsReportOffset)
{
    ByteStream three({1, 2, 3});
    // Four bytes are wanted and three exist. The read uses those up before it fails, so the offset
    // is 3 and the next read fails there too.
    EXPECT_EQ(thrownText<OxaStreamReadException>([&] { three.readULong(); }), "Stream read error at offset 3");
    EXPECT_EQ(thrownText<OxaStreamReadException>([&] { three.readUByte(); }), "Stream read error at offset 3");
    EXPECT_EQ(three.getReadCount(), 3u);

    ByteStream again({1, 2, 3});
    UByte buffer[5] = {};
    EXPECT_EQ(thrownText<OxaStreamReadException>([&] { again.readBytes(buffer, 5); }), "Stream read error at offset 3");
    // The bytes that were there have been delivered in spite of the exception.
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(again.getReadCount(), 3u);

    OxaMemoryStream empty(100);
    EXPECT_EQ(thrownText<OxaStreamReadException>([&] { empty.readUByte(); }), "Stream read error at offset 0");
    EXPECT_EQ(thrownText<OxaStreamReadException>([&] { empty.readWord(); }), "Stream read error at offset 0");
}

TEST(OxaMemoryStream, FastReadersAssembleBigEndian)
{
    // FF FE is read once signed (-2) and once unsigned (65534). FB is -5 as a signed byte and C8
    // is 200 as an unsigned one. The widths 2+2+4+4+4+1+1 make 18.
    ByteStream in(
        {0xFF, 0xFE, 0xFF, 0xFE, 0x00, 0x00, 0x01, 0x02, 0x80, 0x00, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00, 0xFB, 0xC8});
    EXPECT_EQ(in.readWord(), -2);
    EXPECT_EQ(in.readUWord(), 0xFFFEu);
    EXPECT_EQ(in.readULong(), 258u);
    EXPECT_EQ(in.readLong(), static_cast<Long>(0x80000000u));
    EXPECT_EQ(in.readFloat32(), 1.0f);
    EXPECT_EQ(in.readByte(), -5);
    EXPECT_EQ(in.readUByte(), 200u);
    EXPECT_EQ(in.getReadCount(), 18u);
}

TEST(OxaMemoryStream, SkipStopsAtTheEnd)
{
    ByteStream four({1, 2, 3, 4});
    // Returns the requested count, not the four bytes that were there.
    EXPECT_EQ(four.skip(10), 10u);
    EXPECT_THROW(four.readUByte(), OxaStreamReadException);

    // A huge skip must not wrap the position back into the data.
    ByteStream in({1, 2, 3, 4});
    in.readUWord();
    // In 32 bits, position 2 plus 0xFFFFFFFF would give 1.
    in.skip(0xFFFFFFFFu);
    EXPECT_EQ(in.getReadPosition(), 4u);
    EXPECT_EQ(thrownText<OxaStreamReadException>([&] { in.readUByte(); }), "Stream read error at offset 4");
}

TEST(OxaMemoryStream, WritesAppendWhileReadsFollow)
{
    OxaMemoryStream stream(100);
    stream.writeUByte(1);
    stream.writeUByte(2);
    EXPECT_EQ(stream.readUByte(), 1);
    stream.writeUByte(3);
    EXPECT_EQ(bytesOf(stream), (std::vector<UByte>{1, 2, 3}));
    EXPECT_EQ(stream.readUByte(), 2);
    EXPECT_EQ(stream.getWriteCount(), 3u);

    // Moves only the read position; the three bytes stay.
    stream.rewind();
    EXPECT_EQ(stream.readUByte(), 1);
    stream.clear();
    EXPECT_EQ(stream.size(), 0u);
    EXPECT_EQ(stream.getWriteCount(), 3u); // counts survive clear
    EXPECT_THROW(stream.readUByte(), OxaStreamReadException);
}

TEST(OxaMemoryStream, CopiesBetweenStreams)
{
    ByteStream source({9, 8, 7, 6});
    OxaMemoryStream target(100);
    source.writeTo(target);
    EXPECT_EQ(bytesOf(target), bytesOf(source));
    EXPECT_EQ(target.getWriteCount(), 4u);

    OxaMemoryStream part(100);
    part.writeUByte(0x55);
    // writeTo did not move the source's read position, so this takes the 9 and leaves 8 as the
    // next byte.
    source.readUByte();
    part.readFrom(source, 2);
    // readFrom replaces the content, so 0x55 is gone.
    EXPECT_EQ(bytesOf(part), (std::vector<UByte>{8, 7}));
    // Only the single writeUByte counts, not the two bytes loaded.
    EXPECT_EQ(part.getWriteCount(), 1u);
    EXPECT_EQ(part.readUByte(), 8);
    EXPECT_THROW(part.readFrom(source, 2), OxaStreamReadException);
    EXPECT_EQ(bytesOf(part), (std::vector<UByte>{6})); // what came before the short read

    OxaMemoryStream huge(100);
    EXPECT_THROW(huge.readFrom(source, 0xFFFFFFF0u), OxaStreamReadException);
    // Nearly 4 GB were asked for, but the buffer may only grow with data that arrives.
    EXPECT_LE(huge.getBytes().capacity(), 65536u);
}

TEST(OxaMemoryStream, PlainDefaults)
{
    OxaMemoryStream stream(100);
    EXPECT_EQ(stream.getProperty(0), 11u);
    EXPECT_EQ(stream.getProperty(1), 0u);
    // Ids without a default answer 0xFFFFFFFF.
    EXPECT_EQ(stream.getProperty(2), 0xFFFFFFFFu);
}

TEST(OxaMemoryPropertyStream, HeaderSelectsStringForm)
{
    OxaMemoryPropertyStream out({{1, 1}}, 100);
    EXPECT_EQ(out.getProperty(0), 11u);
    EXPECT_EQ(out.getProperty(1), 1u);
    out.writeString(OxaString("abc"));
    std::vector<UByte> expected = ulongs({1, 2, 0, 11, 1, 1});
    // The count 8 covers three two-byte units and the terminator.
    for (UByte b : {0x00, 0x08, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00, 0x00})
        expected.push_back(b);
    EXPECT_EQ(bytesOf(out), expected);
    // Writing the header leaves the read position at the start, so the header itself can be read
    // back.
    EXPECT_EQ(out.getReadPosition(), 0u);

    OxaMemoryPropertyStream in(expected.data(), static_cast<ULong>(expected.size()));
    EXPECT_EQ(in.getProperty(1), 1u);
    // The constructor has consumed the header: six words of four bytes.
    EXPECT_EQ(in.getReadPosition(), 24u);
    OxaString text;
    in.readString(text);
    EXPECT_EQ(text, "abc");
}

TEST(OxaMemoryPropertyStream, RejectsNewerHeader)
{
    // One pair, giving version 12 where 11 is the newest accepted.
    const std::vector<UByte> bytes = ulongs({1, 1, 0, 12});
    EXPECT_EQ(thrownText<OxaStreamVersionException>(
                  [&] { OxaMemoryPropertyStream in(bytes.data(), static_cast<ULong>(bytes.size())); }),
              "Incompatible stream version");
}
