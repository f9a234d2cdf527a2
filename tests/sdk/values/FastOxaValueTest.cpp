/*
 * Checks that a FastOxaValue can be used wherever a plain OxaValue is expected. It starts with the
 * type of its template argument, but assignment through the base reference or reading from a
 * stream can give it another type. Copies into plain values carry both content and text.
 */
#include "values/FastOxaValue.h"
#include "support/ByteBufferStream.h"

#include <gtest/gtest.h>

using namespace Kst;

TEST(FastOxaValueTest, BehavesAsAValueOfItsType)
{
    FastOxaValue<OxaString> fast(OxaString("abc"));
    const OxaValue& value = fast;
    EXPECT_EQ(value.getType(), OxaType::String);
    EXPECT_TRUE(value == OxaValue(OxaString("abc")));
    ByteBufferStream stream;
    stream << value;
    // Type byte 09, then the four-byte length 3, then the characters.
    EXPECT_EQ(stream.hex(), "09 00 00 00 03 61 62 63");
}

TEST(FastOxaValueTest, SameTypeAssignmentStaysInTheEmbeddedCell)
{
    FastOxaValue<unsigned char> fast(3);
    OxaValue& value = fast;
    value = OxaValue(static_cast<unsigned char>(7));
    EXPECT_EQ(value.getValue<unsigned char>(), 7);
}

TEST(FastOxaValueTest, OtherTypeDetachesTheEmbeddedCell)
{
    FastOxaValue<unsigned char> fast(3);
    OxaValue& value = fast;
    value = OxaValue(1.5f);
    // Asking for the former type throws; the float is not converted.
    EXPECT_THROW(value.getValue<unsigned char>(), OxaValueTypeException);
    EXPECT_EQ(value.getValue<float>(), 1.5f);
    value = OxaValue(OxaString("heap"));
    EXPECT_EQ(value.getValue<OxaString>(), "heap");
}

TEST(FastOxaValueTest, ReadingReplacesTheCell)
{
    ByteBufferStream stream;
    stream << OxaValue(OxaString("s"));
    FastOxaValue<int> fast(4);
    // The type comes from the stream and not from the template argument, so the int gives way to a
    // string.
    stream >> fast;
    EXPECT_EQ(fast.getType(), OxaType::String);
    EXPECT_EQ(fast.getValue<OxaString>(), "s");
}

TEST(FastOxaValueTest, CopiesIntoPlainValues)
{
    FastOxaValue<OxaBlock> fast(OxaBlock(ByteString{1, 2}));
    fast.setText("t");
    OxaValue copy(fast);
    EXPECT_TRUE(copy == fast);
    EXPECT_EQ(copy.getText(), "t");
    FastOxaValue<OxaBlock> other(OxaBlock(ByteString{3}));
    other = fast;
    EXPECT_EQ(other.getValue<OxaBlock>(), OxaBlock(ByteString{1, 2}));
}
