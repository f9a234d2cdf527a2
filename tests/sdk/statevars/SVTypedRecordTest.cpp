/*
 * Fixes the byte layout in which an SV is saved and what reading it back restores, then covers
 * access by attribute code, the memory size and the definition's variables. write() and read()
 * carry a whole record: the SV's data, its value, and a flag byte that tells whether override
 * limits follow. writeValue() and readValue() carry just a type code and the value. Reading a
 * record changes the SV without telling the owner, while readValue() and setAttribute() go through
 * the announcing paths.
 */
#include "SVTypedFixture.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "support/ByteBufferStream.h"
#include "support/InternalRequester.h"

#include <gtest/gtest.h>

#include <memory>

using namespace SVTypedTest;

namespace {

using KstTest::internal;

// A stream of an older format version.
class VersionedRecordStream : public ByteBufferStream
{
public:
    explicit VersionedRecordStream(ULong version)
        : m_version(version)
    {
    }
    // Only property 0, the version, is replaced; other ids go to the base stream.
    ULong getProperty(ULong id) const override { return id == 0 ? m_version : ByteBufferStream::getProperty(id); }

private:
    ULong m_version;
};

// The record up to and including the value 1.5, whose big-endian bytes come last. The override
// flag is left off so that each test can append its own ending.
const char* const floatRecord = "00 00 00 07 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 3F C0 00 00";

TEST(SVTypedRecord, FloatRecordAndValueRecordBytes)
{
    Rig<float> s(-80.0f, 10.0f, 0.0f);
    SV<float>& sv = s.make();
    sv.setValue(1.5f, internal, false);

    ByteBufferStream record;
    sv.write(record);
    EXPECT_EQ(record.bytes().size(), 25u);
    EXPECT_EQ(record.hex(), std::string(floatRecord) + " 00");

    // A value on its own is preceded by its type code, 06 for float. The two writes together raise
    // a single event.
    ByteBufferStream value;
    sv.writeValue(value);
    EXPECT_EQ(value.hex(), "06 3F C0 00 00");
    EXPECT_EQ(s.owner.joinedLog(), "event");

    // Setting the minimum to what it already is still creates an override. The flag turns to 01
    // and minimum, maximum and default follow, as -80, 10 and 0.
    sv.setMin(-80.0f);
    ByteBufferStream withOverride;
    sv.write(withOverride);
    EXPECT_EQ(withOverride.hex(), std::string(floatRecord) + " 01 C2 A0 00 00 41 20 00 00 00 00 00 00");

    // An override written by itself has the same twelve bytes, without the flag.
    SVOverride<float> over(s.definition);
    ByteBufferStream overrideOnly;
    over.write(overrideOnly);
    EXPECT_EQ(overrideOnly.hex(), "C2 A0 00 00 41 20 00 00 00 00 00 00");
}

// Name, value and limits survive, but enum texts are not in the record: the source had "other",
// and the copy shows the definition's list again.
TEST(SVTypedRecord, RecordRoundTripKeepsTheDefinitionsEnumTexts)
{
    Rig<float> s(-80.0f, 10.0f, 0.0f);
    s.definition.setEnums({"x", "y"});
    SV<float>& sv = s.make();
    sv.setName("Gain L");
    sv.setValue(-3.0f, internal, false);
    sv.setEnumList({"other"});
    sv.setMin(-20.0f);
    sv.setDefault(-6.0f);
    ByteBufferStream stream;
    sv.write(stream);

    // The copy gets no owner, so reading a record and looking at the result must work without one.
    SV<float> copy(&s.definition, 7);
    copy.read(stream);
    EXPECT_EQ(stream.remaining(), 0u);
    EXPECT_EQ(copy.getName(), "Gain L");
    EXPECT_EQ(copy.getValue(internal, false), -3.0f);
    ASSERT_TRUE(copy.hasOverride());
    EXPECT_EQ(copy.getMin(), -20.0f);
    EXPECT_EQ(copy.getMax(), 10.0f);
    EXPECT_EQ(copy.getDefault(), -6.0f);
    EXPECT_EQ(copy.getEnumList(), std::vector<OxaString>({"x", "y"}));
    EXPECT_TRUE(s.owner.log.empty());
}

TEST(SVTypedRecord, OldFormatRecordEndsAfterTheValue)
{
    Rig<float> s(-80.0f, 10.0f, 0.0f);
    SV<float>& sv = s.make();
    VersionedRecordStream stream(9);
    const ByteBufferStream source = ByteBufferStream::fromHex(std::string(floatRecord) + " 01 02");
    // fromHex() returns a plain stream, so the bytes are copied over into the one that reports
    // version 9.
    for (unsigned char b : source.bytes())
        stream.writeUByte(b);
    sv.read(stream);
    EXPECT_EQ(sv.getValue(internal, false), 1.5f);
    EXPECT_FALSE(sv.hasOverride());
    // In the old format no flag follows the value. The 01 must stay in the stream for the next
    // reader and not be taken as the start of an override.
    EXPECT_EQ(stream.hex(), "01 02");
}

TEST(SVTypedRecord, ValueReadFromAStreamIsClampedSilently)
{
    Rig<float> s(-80.0f, 10.0f, 0.0f);
    SV<float>& sv = s.make();
    // Value 100 with an override of -80..50: held at 50.
    ByteBufferStream stream = ByteBufferStream::fromHex("00 00 00 07 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                                        "42 C8 00 00 01 C2 A0 00 00 42 48 00 00 00 00 00 00");
    // The override comes after the value in the record, so limiting has to wait for both. Against
    // the definition's maximum the value would end at 10 instead of 50.
    sv.read(stream);
    EXPECT_EQ(sv.getMax(), 50.0f);
    EXPECT_EQ(sv.getValue(internal, false), 50.0f);
    ByteBufferStream plain =
        ByteBufferStream::fromHex("00 00 00 07 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 C3 48 00 00 00");
    // Now -200 without an override, held at the minimum.
    sv.read(plain);
    EXPECT_EQ(sv.getValue(internal, false), -80.0f);
    EXPECT_TRUE(s.owner.log.empty());
}

// Unlike read(), a single value is set as a caller would set it: 99 is limited to 10 and the
// change is announced. A value tagged with another type is refused.
TEST(SVTypedRecord, ReadValueSetsThroughTheSetPath)
{
    Rig<int> s(0, 10, 0);
    SV<int>& sv = s.make();
    ByteBufferStream stream = ByteBufferStream::fromHex("04 00 00 00 63");
    sv.readValue(stream, internal);
    EXPECT_EQ(sv.getValue(internal, false), 10);
    EXPECT_EQ(s.owner.joinedLog(), "change");
    ByteBufferStream other = ByteBufferStream::fromHex("06 3F C0 00 00");
    EXPECT_THROW(sv.readValue(other, internal), OxaValueTypeException);
}

// Minimum, maximum and default (codes 2, 3 and 6) come in the SV's own type. Code 5 gives the
// class flags after the owner's filter, here 0x50004 less 0x10000, and code 10 the instance flags.
TEST(SVTypedRecord, AttributesByCode)
{
    Rig<unsigned char> s(1, 200, 5);
    s.owner.filterClears = 0x10000;
    s.definition.flags = 0x50004;
    SV<unsigned char>& sv = s.make();
    EXPECT_EQ(sv.getAttribute(1).getValue<OxaString>(), "Level");
    EXPECT_EQ(sv.getAttribute(2).getType(), OxaType::UByte);
    EXPECT_EQ(sv.getAttribute(2).getValue<unsigned char>(), 1);
    EXPECT_EQ(sv.getAttribute(3).getValue<unsigned char>(), 200);
    EXPECT_EQ(sv.getAttribute(6).getValue<unsigned char>(), 5);
    EXPECT_EQ(sv.getAttribute(5).getValue<ULong>(), 0x40004u);
    EXPECT_FALSE(sv.isInPreset());
    EXPECT_EQ(sv.getAttribute(10).getValue<UWord>(), 7);
    // These codes are accepted and answer a ULong 0; codes outside 1 to 10 throw.
    for (UWord code : {4, 7, 8, 9}) {
        EXPECT_EQ(sv.getAttribute(code).getType(), OxaType::ULong);
        EXPECT_EQ(sv.getAttribute(code).getValue<ULong>(), 0u);
    }
    EXPECT_THROW(sv.getAttribute(0), BadAttributeException);
    try {
        sv.getAttribute(11);
        FAIL() << "no exception";
    } catch (const BadAttributeException& e) {
        EXPECT_STREQ(e.what(), "Attribute not found. Attrib id = 11");
    }
    // A name set on the SV goes before the definition's "Level".
    sv.setName("Mine");
    EXPECT_EQ(sv.getAttribute(1).getValue<OxaString>(), "Mine");
}

TEST(SVTypedRecord, SettingAttributesChecksTypeAndRight)
{
    Rig<int> s(0, 100, 50);
    SV<int>& sv = s.make();
    // A float for an int SV is passed over silently and creates no override. Codes 4 and 5 have no
    // effect here either, whereas unknown codes throw.
    sv.setAttribute(2, OxaValue(60.0f), internal);
    EXPECT_FALSE(sv.hasOverride());
    sv.setAttribute(5, OxaValue(0u), internal);
    sv.setAttribute(4, OxaValue(0u), internal);
    EXPECT_TRUE(s.owner.log.empty());
    EXPECT_THROW(sv.setAttribute(11, OxaValue(1), internal), BadAttributeException);
    EXPECT_THROW(sv.setAttribute(0, OxaValue(1), internal), BadAttributeException);

    // Raising the minimum above the value 50 moves the value first, so "change" is logged before
    // the attribute itself.
    sv.setAttribute(2, OxaValue(60), internal);
    EXPECT_EQ(sv.getMin(), 60);
    EXPECT_EQ(sv.getValue(internal, false), 60);
    EXPECT_EQ(s.owner.joinedLog(), "change,attribute 2");

    s.owner.log.clear();
    sv.setAttribute(10, OxaValue(static_cast<UWord>(0)), internal);
    EXPECT_EQ(sv.getInstanceFlags(), 0);
    EXPECT_EQ(sv.getValue(internal, false), 60);
    EXPECT_EQ(s.owner.joinedLog(), "attribute 10");

    // A reader may not change limits, default, flags or name.
    s.owner.log.clear();
    s.owner.userRights = 0x10000;
    TestRequester reader;
    // Paired by index with the codes below. Each value has the type its code takes, so the
    // exception comes from the missing right and not from a type mismatch.
    const OxaValue values[] = {OxaValue(OxaString("x")), OxaValue(1), OxaValue(99), OxaValue(1),
                               OxaValue(static_cast<UWord>(7))};
    const UWord codes[] = {1, 2, 3, 6, 10};
    for (int i = 0; i < 5; ++i)
        EXPECT_THROW(sv.setAttribute(codes[i], values[i], reader), SecurityException) << codes[i];
    // The state left by the earlier steps must be untouched. The default is still 50, below the
    // raised minimum, so moving the limit did not move it.
    EXPECT_EQ(sv.getMin(), 60);
    EXPECT_EQ(sv.getMax(), 100);
    EXPECT_EQ(sv.getDefault(), 50);
    EXPECT_EQ(sv.getInstanceFlags(), 0);
    EXPECT_EQ(sv.getName(), "Level");
    EXPECT_TRUE(s.owner.log.empty());
}

// The name costs its four characters plus one, and an override its full size. An alias adds
// nothing.
TEST(SVTypedRecord, MemorySizeCountsNameAndOverride)
{
    Rig<double> s(0.0, 1.0, 0.0);
    SV<double>& sv = s.make();
    const ULong bare = sv.getMemorySize();
    sv.setName("abcd");
    EXPECT_EQ(sv.getMemorySize(), bare + 5);
    sv.setDefault(0.5);
    EXPECT_EQ(sv.getMemorySize(), bare + 5 + sizeof(SVOverride<double>));
    sv.setAlias("ignored");
    EXPECT_EQ(sv.getMemorySize(), bare + 5 + sizeof(SVOverride<double>));
}

TEST(SVTypedRecord, VariablesComeFromTheDefinition)
{
    Rig<int> s(0, 1, 0);
    s.definition.variables["Channel"] = OxaValue(3);
    SV<int>& sv = s.make();
    EXPECT_EQ(sv.getVariable("Channel", OxaValue(0)).getValue<int>(), 3);
    // An unknown name answers the caller's fallback.
    EXPECT_EQ(sv.getVariable("Band", OxaValue(9)).getValue<int>(), 9);
    EXPECT_EQ(sv.getVariables().size(), 1u);
    EXPECT_EQ(sv.getDefinition(), &s.definition);
    EXPECT_EQ(sv.getType(), OxaType::Long);
}

} // namespace
