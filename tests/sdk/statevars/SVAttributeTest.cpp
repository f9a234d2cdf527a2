/*
 * Checks how a state variable's attributes behave when they are reached by text name, by numeric
 * code and as binary records. The tests build an SV through Rig, change it by name or from a
 * stream, and then look at its getters, the bytes written and, in places, the owner's log. The log
 * is cleared just before a step whose notifications are compared, so entries from the setup cannot
 * mix in.
 */
#include "SVTypedFixture.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "support/ByteBufferStream.h"
#include "support/InternalRequester.h"

#include <gtest/gtest.h>

using namespace SVTypedTest;

namespace {

using KstTest::internal;

TEST(SVAttributeByName, NamesMapToTheirCodes)
{
    Rig<int> s(-10, 10, 3);
    SV<int>& sv = s.make();
    sv.setName("Gain");
    struct Case
    {
        const char* name;
        UWord code;
    };
    for (const Case& c : {Case{"Min", 2}, Case{"Max", 3}, Case{"Instance_Name", 1}, Case{"Flags", 5},
                          Case{"Default", 6}, Case{"Instance_Flags", 10}}) {
        EXPECT_EQ(sv.getAttributeByName(c.name), sv.getAttribute(c.code)) << c.name;
    }
    // The loop would also pass if both lookups were wrong in the same way, so two results are
    // pinned to known values.
    EXPECT_EQ(sv.getAttributeByName("Min"), OxaValue(-10));
    EXPECT_EQ(sv.getAttributeByName("Instance_Name"), OxaValue(OxaString("Gain")));
}

TEST(SVAttributeByName, UnknownOrMiscasedNamesFail)
{
    Rig<int> s(-10, 10, 3);
    SV<int>& sv = s.make();
    // Names match by exact case: "MIN" differs from "Min" in nothing else, and one small letter
    // spoils "Instance_name".
    for (const char* name : {"default", "MIN", "", "Instance_name"}) {
        try {
            sv.getAttributeByName(name);
            FAIL() << name;
        } catch (const BadAttributeException& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Attribute not found. Attrib name = ") + name);
        }
        EXPECT_THROW(sv.setAttributeByName(name, OxaValue(1), internal), BadAttributeException);
    }
    EXPECT_EQ(sv.getValue(internal, false), 3);
    EXPECT_FALSE(sv.hasOverride());
}

TEST(SVAttributeByName, DefaultByNameAlsoSetsTheValue)
{
    Rig<int> s(-10, 10, 3);
    SV<int>& sv = s.make();
    s.owner.log.clear();
    sv.setAttributeByName("Default", OxaValue(5), internal);
    EXPECT_EQ(sv.getDefault(), 5);
    EXPECT_EQ(sv.getValue(internal, false), 5);
    // One call gives two reports, and the attribute report comes before the value change.
    EXPECT_EQ(s.owner.joinedLog(), "attribute 6,change");

    // Max by name leaves the value alone unless it re-limits it.
    s.owner.log.clear();
    sv.setAttributeByName("Max", OxaValue(8), internal);
    EXPECT_EQ(sv.getMax(), 8);
    EXPECT_EQ(sv.getValue(internal, false), 5);
    EXPECT_EQ(s.owner.joinedLog(), "attribute 3");
}

TEST(SVAttributeByName, DefaultOfAnotherTypeStillMovesTheValue)
{
    Rig<int> s(-10, 10, 3);
    SV<int>& sv = s.make();
    // A text is not the int this SV holds, so the default stays 3, yet the value takes the
    // converted 7.
    sv.setAttributeByName("Default", OxaValue(OxaString("7")), internal);
    EXPECT_EQ(sv.getDefault(), 3);
    EXPECT_EQ(sv.getValue(internal, false), 7);
}

TEST(SVAttributeByName, ChangesNeedTheWriteRight)
{
    Rig<int> s(-10, 10, 3);
    SV<int>& sv = s.make();
    // Drops bit 0x20000 from the rig's usual 0x30000, so user 5 is refused any mask containing
    // that bit.
    s.owner.userRights = 0x10000;
    EXPECT_THROW(sv.setAttributeByName("Default", OxaValue(5), TestRequester()), SecurityException);
    EXPECT_THROW(sv.setAttributeByName("Min", OxaValue(-5), TestRequester()), SecurityException);
    EXPECT_EQ(sv.getDefault(), 3);
    EXPECT_EQ(sv.getMin(), -10);
    EXPECT_EQ(sv.getValue(internal, false), 3);
    EXPECT_EQ(sv.getAttributeByName("Default"), OxaValue(3)); // reading is not refused
}

TEST(SVAttributeRecord, WriteAndReadOneAttribute)
{
    Rig<float> s(-80.0f, 10.0f, 0.0f);
    SV<float>& sv = s.make();
    ByteBufferStream stream;
    sv.writeAttribute(stream, 3);
    // A type byte, then 10.0 as a big-endian float. The attribute code is not in the record, so a
    // reader has to pass the code itself.
    EXPECT_EQ(stream.hex(), "06 41 20 00 00");
    sv.writeAttribute(stream, 10);
    EXPECT_EQ(stream.hex(), "06 41 20 00 00 03 00 07");

    ByteBufferStream in = ByteBufferStream::fromHex("06 C1 20 00 00");
    s.owner.log.clear();
    sv.readAttribute(in, 2, internal);
    EXPECT_EQ(sv.getMin(), -10.0f);
    EXPECT_EQ(s.owner.joinedLog(), "attribute 2");

    // A record with another type byte is skipped without an exception, and the minimum stays at
    // -10.
    ByteBufferStream wrongType = ByteBufferStream::fromHex("04 00 00 00 01");
    sv.readAttribute(wrongType, 2, internal);
    EXPECT_EQ(sv.getMin(), -10.0f);

    ByteBufferStream badCode = ByteBufferStream::fromHex("06 00 00 00 00");
    EXPECT_THROW(sv.readAttribute(badCode, 11, internal), BadAttributeException);
    EXPECT_THROW(sv.writeAttribute(stream, 0), BadAttributeException);
}

} // namespace
