/*
 * Exercises the value holder whose type can change at run time: construction, assignment, typed
 * access, comparison, text conversion and streaming. In a stream a value is one type code byte
 * followed by its data, and reading takes the new type from that byte. Assignment, setValue and
 * reading may change the type, whereas fromDouble and fromString keep it. The attached text
 * follows copies and assignments but takes no part in comparison or streaming.
 */
#include "values/OxaValue.h"
#include "base/Exceptions.h"
#include "support/ByteBufferStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kst;

TEST(OxaValueTest, DefaultIsULong64Zero)
{
    OxaValue value;
    EXPECT_EQ(value.getType(), OxaType::ULong64);
    ByteBufferStream stream;
    stream << value;
    EXPECT_EQ(stream.hex(), "0B 00 00 00 00 00 00 00 00");
}

TEST(OxaValueTest, StreamFormOfEachType)
{
    struct Case
    {
        OxaValue value;
        std::string bytes;
    };
    // Numbers are stored high byte first, so 1000 = 0x03E8 becomes 03 E8 after the code 02. The
    // length in front of the data differs by type: four bytes for a string and a big block, two
    // for a block.
    const std::vector<Case> cases = {
        {OxaValue(short(1000)), "02 03 E8"},
        {OxaValue(static_cast<signed char>(-1)), "00 FF"},
        {OxaValue(static_cast<unsigned char>(7)), "01 07"},
        {OxaValue(1.0f), "06 3F 80 00 00"},
        {OxaValue(OxaString("ab")), "09 00 00 00 02 61 62"},
        {OxaValue(OxaBlock(ByteString{5})), "08 00 01 05"},
        {OxaValue(OxaBigBlock()), "0C 00 00 00 00"},
        {OxaValue(OxaUnits(1.0)), "7D 3F F0 00 00 00 00 00 00"},
        {OxaValue(OxaPercent(0.0)), "7E 00 00 00 00 00 00 00 00"},
        {OxaValue(OxaError(2)), "7F 00 00 00 02"},
        {OxaValue(-2LL), "0A FF FF FF FF FF FF FF FE"},
    };
    for (const Case& c : cases) {
        ByteBufferStream stream;
        stream << c.value;
        EXPECT_EQ(stream.hex(), c.bytes);
        // Starting as an int makes the read replace the type as well as the value.
        OxaValue back(3);
        stream >> back;
        EXPECT_TRUE(back == c.value) << c.bytes;
        // Nothing may be left over, or the next value in a longer stream would start at the wrong
        // byte.
        EXPECT_EQ(stream.remaining(), 0u);
    }
}

TEST(OxaValueTest, TypeCodeConstructorGivesZeroValues)
{
    EXPECT_EQ(OxaValue(OxaType::Float64).toDouble(), 0.0);
    EXPECT_EQ(OxaValue(OxaType::String).getValue<OxaString>(), "");
    EXPECT_EQ(OxaValue(OxaType::Error).getValue<OxaError>(), OxaError(0));
    EXPECT_EQ(OxaValue(OxaType::Word).getValue<short>(), 0);
    try {
        // Code 13 belongs to no type, so the constructor throws instead of producing an empty
        // value.
        OxaValue bad(static_cast<OxaType>(13));
        FAIL();
    } catch (const OxaValueTypeException& e) {
        EXPECT_STREQ(e.what(), "OxaValue type missmatch");
    }
}

TEST(OxaValueTest, AssignmentChangesTypeAndKeepsCopiesDeep)
{
    OxaValue value(short(5));
    value = OxaValue(OxaString("abc"));
    EXPECT_EQ(value.getType(), OxaType::String);
    value = OxaValue(short(9));
    EXPECT_EQ(value.getType(), OxaType::Word);
    EXPECT_EQ(value.getValue<short>(), 9);

    OxaValue original(OxaString("x"));
    OxaValue copy(original);
    // Writing through the reference must not reach the original, which shows that the copy owns
    // its own string.
    copy.getValue<OxaString>() = "y";
    EXPECT_EQ(original.getValue<OxaString>(), "x");
    // Self-assignment must survive; freeing the old content before copying it would lose the 9.
    value = value;
    EXPECT_EQ(value.getValue<short>(), 9);
}

TEST(OxaValueTest, ComparisonUsesTypeCodeFirst)
{
    // The numbers are equal, but float and double have different type codes, so the values are
    // unequal and the float sorts first.
    EXPECT_FALSE(OxaValue(1.0f) == OxaValue(1.0));
    EXPECT_TRUE(OxaValue(1.0f) < OxaValue(1.0));
    // 1.0 ranks above 100.0f for the same reason.
    EXPECT_TRUE(OxaValue(1.0) > OxaValue(100.0f));
    EXPECT_TRUE(OxaValue(OxaString("a")) == OxaValue(OxaString("a")));
}

TEST(OxaValueTest, TypedAccess)
{
    OxaValue value(5);
    // Typed access needs the exact stored type; an int holding 5 is not narrowed to short.
    EXPECT_THROW(value.getValue<short>(), OxaValueTypeException);
    EXPECT_EQ(value.getValue<int>(), 5);
    // Unlike getValue, setValue accepts another type and switches the value to it.
    value.setValue(static_cast<unsigned char>(200));
    EXPECT_EQ(value.getType(), OxaType::UByte);
    value.setValue(static_cast<unsigned char>(201));
    EXPECT_EQ(value.getValue<unsigned char>(), 201);
    value.setValue(OxaString("s"));
    EXPECT_EQ(value.getValue<OxaString>(), "s");
    value.setValue(7u);
    EXPECT_EQ(value.getValue<unsigned int>(), 7u);
    const OxaValue constant(OxaPercent(3));
    EXPECT_EQ(constant.getValue<OxaPercent>(), OxaPercent(3));
}

TEST(OxaValueTest, ConversionsKeepTheType)
{
    OxaValue d(2.50);
    EXPECT_EQ(d.toString(), "2.5");
    OxaValue u(static_cast<unsigned char>(0));
    // 2.5 rounds away from zero to 3. Text instead wraps to the width of the type, so "300" gives
    // 300 - 256 = 44.
    u.fromDouble(2.5);
    EXPECT_EQ(u.getValue<unsigned char>(), 3);
    u.fromString("300");
    EXPECT_EQ(u.getValue<unsigned char>(), 44);
    EXPECT_EQ(u.getType(), OxaType::UByte);
    EXPECT_EQ(OxaValue(1e32f).toString(), "1.000000e+032");
}

TEST(OxaValueTest, AttachedTextTravelsWithCopiesOnly)
{
    OxaValue source(1);
    source.setText("@ LINE : 12");
    OxaValue copy(source);
    EXPECT_EQ(copy.getText(), "@ LINE : 12");
    // Equality ignores the attached text, as the right-hand side has none.
    EXPECT_TRUE(copy == OxaValue(1));
    // Assignment takes over the text of the source, here an empty one, so the old text goes.
    copy = OxaValue(2);
    EXPECT_EQ(copy.getText(), "");
    ByteBufferStream stream;
    stream << source;
    EXPECT_EQ(stream.hex(), "04 00 00 00 01");
    OxaValue target(OxaString("t"));
    target.setText("kept");
    // The stream carries no text, so reading replaces type and number and leaves the target's own
    // text in place.
    stream >> target;
    EXPECT_EQ(target.getText(), "kept");
    EXPECT_EQ(target.getValue<int>(), 1);
}

TEST(OxaValueTest, FailedReadLeavesValueUnchanged)
{
    const std::vector<std::string> inputs = {
        "0D 00 00", // type code 13 names no type
        "80", // nor does 128
        "02 03", // the stream ends inside the value
        "09 00 00 00 05 61", // a string cut short
        "7D 3F F0",
    };
    for (const std::string& input : inputs) {
        ByteBufferStream stream = ByteBufferStream::fromHex(input);
        // The string type matters: "02 03" supplies a valid code before it runs out, and the value
        // must not have become a Word by then.
        OxaValue value(OxaString("before"));
        try {
            stream >> value;
            // ADD_FAILURE lets the remaining inputs run, where FAIL would leave the test at once.
            ADD_FAILURE() << input;
        } catch (const OxaStreamReadException& e) {
            EXPECT_STREQ(e.what(), "Stream read error") << input;
        }
        EXPECT_EQ(value.getType(), OxaType::String);
        EXPECT_EQ(value.getValue<OxaString>(), "before");
    }
}
