/*
 * Prints values as readable lines of type name and value into a std::ostream. Such a stream works
 * in one direction only, so reads throw.
 */
#include "values/OxanetOutputStream.h"
#include "base/Exceptions.h"
#include "values/OxaBigBlock.h"
#include "values/OxaBlock.h"
#include "values/OxaString.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Kst;

TEST(OxanetOutputStream, PrintsOneLinePerValue)
{
    std::ostringstream text;
    OxanetOutputStream out(text);
    // The byte must appear as a number; inserting a char type directly would print a character.
    out.writeByte(-5);
    out.writeUByte(200);
    out.writeWord(-2);
    out.writeUWord(65535);
    out.writeLong(-7);
    out.writeULong(4294967295u);
    out.writeLong64(-9000000000LL);
    out.writeULong64(18000000000ULL);
    out.writeFloat32(1.5f);
    out.writeFloat64(0.25);
    out.writeString(OxaString("abc"));
    const unsigned char bytes[] = {1, 2, 3};
    // A block shows only its size, joined to the word "bytes", and not its contents.
    out.writeBlock(OxaBlock(bytes, 3));
    EXPECT_EQ(text.str(), "OxaByte -5\nOxaUByte 200\nOxaWord -2\nOxaUWord 65535\nOxaLong -7\nOxaULong 4294967295\n"
                          "OxaLong64 -9000000000\nOxaULong64 18000000000\nOxaFloat32 1.5\nOxaFloat64 0.25\n"
                          "OxaString abc\nOxaBlock 3bytes\n");
}

TEST(OxanetOutputStream, BigBlockPrintsItsCountAndOnlyCountsTheBytes)
{
    std::ostringstream text;
    OxanetOutputStream out(text);
    const unsigned char bytes[] = {7, 8, 9, 10};
    // The size appears as an ordinary ULong line, while the data bytes only raise the write count.
    // The count of 4 equals the data size, so the size line adds nothing to it.
    out.writeBigBlock(OxaBigBlock(bytes, 4));
    EXPECT_EQ(text.str(), "OxaULong 4\n");
    EXPECT_EQ(out.getWriteCount(), 4u);
}

TEST(OxanetOutputStream, ReadsFail)
{
    std::ostringstream text;
    OxanetOutputStream out(text);
    EXPECT_THROW(out.readULong(), OxaStreamReadException);
    EXPECT_THROW(out.readUByte(), OxaStreamReadException);
}
