/*
 * Exercises typed attributes: a value with a range, enum texts, named values and an optional
 * definition that supplies further named values. Setting a value, also from text, a double or a
 * tagged stream value, limits it to the range for the ordered types. Construction, assignment and
 * reading a whole record store it as it is. The stream tests compare exact bytes and then read
 * records back, including the older format without named values. Two small helpers stand in for an
 * old stream and for a definition.
 */
#include "statevars/Attribute.h"

#include "base/Exceptions.h"
#include "support/ByteBufferStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace Kst;

namespace {

// A stream that announces an older format version.
class VersionedStream : public ByteBufferStream
{
public:
    explicit VersionedStream(ULong version)
        : m_version(version)
    {
    }
    ULong getProperty(ULong id) const override
    {
        // Only the format version is replaced; other properties still come from the buffer stream.
        return id == PropertyFormatVersion ? m_version : ByteBufferStream::getProperty(id);
    }

private:
    ULong m_version;
};

// A definition backed by a plain map that the tests fill directly. A name not in the map gives the
// caller's default.
class FixedDefinition : public IAttributeDefinition
{
public:
    int getIndex() const override { return 4; }
    OxaValue getAttributeValue(const OxaString& name, const OxaValue& defaultValue) const override
    {
        const PropertyMap::const_iterator found = values.find(name);
        return found == values.end() ? defaultValue : found->second;
    }
    PropertyMap getAttributeValues() const override { return values; }

    PropertyMap values;
};

} // namespace

TEST(AttributeTest, SetValueKeepsOrderedTypesInRange)
{
    Attribute<unsigned int> count(1, "Count", 1, 8, 4, nullptr);
    const struct
    {
        unsigned int given;
        unsigned int stored;
    } cases[] = {{0, 1}, {9, 8}, {5, 5}, {1, 1}, {8, 8}};
    // One attribute serves all rows, so each result must depend on the given value alone and not
    // on the one stored before.
    for (const auto& c : cases) {
        count.setValue(c.given);
        EXPECT_EQ(c.stored, count.getValue()) << c.given;
    }

    // Minimum tested first when the range is upside down.
    Attribute<int> inverted(2, "Inverted", 10, 5, 0, nullptr);
    // With 10 as minimum and 5 as maximum, 3 is below the minimum and becomes 10, with no second
    // test against the maximum. 12 is not below 10 but above 5, so it becomes 5.
    inverted.setValue(3);
    EXPECT_EQ(10, inverted.getValue());
    inverted.setValue(12);
    EXPECT_EQ(5, inverted.getValue());
}

TEST(AttributeTest, UnorderedTypesStoreEveryValue)
{
    // 20 lies above the maximum of 10 and is kept: for 64-bit integers, strings and blocks the
    // range is carried along but not applied.
    Attribute<long long> wide(1, "Wide", 0, 10, 0, nullptr);
    wide.setValue(20);
    EXPECT_EQ(20, wide.getValue());

    Attribute<OxaString> text(2, "Text", OxaString("b"), OxaString("c"), OxaString("b"), nullptr);
    text.setValue(OxaString("a"));
    EXPECT_EQ("a", text.getValue());

    Attribute<OxaBlock> block(3, "Block", OxaBlock("b"), OxaBlock("b"), OxaBlock("b"), nullptr);
    block.setValue(OxaBlock("zzz"));
    EXPECT_EQ(OxaBlock("zzz"), block.getValue());
}

TEST(AttributeTest, ConstructionDoesNotLimit)
{
    Attribute<unsigned short> size(7, "Size", 0, 32, 64, nullptr);
    EXPECT_EQ(64, size.getValue());
    // The value is already 64, yet setting it again brings it down to 32. setValue() must
    // therefore not return early when the value is unchanged.
    size.setValue(64);
    EXPECT_EQ(32, size.getValue());

    // The short constructor uses its one argument as minimum and maximum too.
    Attribute<double> one(2.5);
    EXPECT_EQ(0, one.getId());
    EXPECT_EQ("", one.getName());
    EXPECT_EQ(2.5, one.getMin());
    EXPECT_EQ(2.5, one.getMax());
    EXPECT_EQ(nullptr, one.getDefinition());
}

TEST(AttributeTest, SetOxaValueOfOtherTypeGoesThroughText)
{
    Attribute<int> value(1, "Value", 0, 100, 0, nullptr);
    value.setOxaValue(OxaValue(OxaString("7")));
    EXPECT_EQ(7, value.getValue());
    // The double becomes the text 7.6, and reading that as an integer stops at the point, so the
    // result is 7 and not 8.
    value.setOxaValue(OxaValue(7.6));
    EXPECT_EQ(7, value.getValue());
    value.setOxaValue(OxaValue(250));
    EXPECT_EQ(100, value.getValue());
    // This path does not go through text and rounds, so 41.5 becomes 42 where the text route would
    // give 41.
    value.setValueFromDouble(41.5);
    EXPECT_EQ(42, value.getValue());
    // Parsed as -3 first and then raised to the minimum of 0.
    value.setValueString("-3");
    EXPECT_EQ(0, value.getValue());
}

TEST(AttributeTest, NaNIsStored)
{
    Attribute<float> level(1, "Level", 0.0f, 1.0f, 0.5f, nullptr);
    // NaN is neither below the minimum nor above the maximum, as both comparisons are false, so
    // neither limit takes hold.
    level.setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(level.getValue()));
}

TEST(AttributeTest, TextForms)
{
    Attribute<float> f(1, "F", 0.0f, 10.0f, 2.5f, nullptr);
    EXPECT_EQ("2.5", f.getValueString());
    EXPECT_EQ(2.5, f.getValueAsDouble());
    EXPECT_EQ("0", f.getMinString());
    EXPECT_EQ("10", f.getMaxString());

    // Trailing zeros are dropped, and 1e-7 is too small for the digits kept and comes out as 0.
    // The text form of a double can therefore lose its value.
    const struct
    {
        double value;
        const char* text;
    } doubles[] = {{2.0, "2"}, {0.125, "0.125"}, {1e-7, "0"}};
    for (const auto& c : doubles)
        EXPECT_EQ(c.text, Attribute<double>(c.value).getValueString()) << c.value;

    Attribute<unsigned char> choice(2, "Choice", 0, 5, 3, nullptr);
    // Value 3 has the enum text d, but the value string stays the number; enum texts are reached
    // only through getEnumString().
    choice.setEnumList({"a", "b", "c", "d"});
    EXPECT_EQ("3", choice.getValueString());

    Attribute<OxaString> text(3, "T", OxaString("lo"), OxaString("hi"), OxaString("mid"), nullptr);
    // Text such as mid, lo and hi has no number to give, so the double forms answer 0.0 and do not
    // throw.
    EXPECT_EQ(0.0, text.getValueAsDouble());
    EXPECT_EQ(0.0, text.getMinAsDouble());
    EXPECT_EQ(0.0, text.getMaxAsDouble());
    EXPECT_EQ("lo", text.getMinString());
    EXPECT_EQ("hi", text.getMaxString());
    EXPECT_EQ(OxaType::String, text.getType());
    EXPECT_EQ(OxaValue(OxaString("hi")), text.getMaxOxaValue());
}

TEST(AttributeTest, EnumTexts)
{
    Attribute<unsigned char> choice(2, "Choice", 0, 5, 3, nullptr);
    // Two texts for a range that goes up to 5: list and range need not match in length.
    choice.setEnumList({"a", "b"});
    EXPECT_EQ(2u, choice.getEnumCount());
    EXPECT_EQ("b", choice.getEnumString(1));
    // 2 is the first index past the list and 0xFFFFFFFF the largest 32-bit one, which would catch
    // a bounds test that adds to the index and wraps.
    EXPECT_EQ("", choice.getEnumString(2));
    EXPECT_EQ("", choice.getEnumString(0xFFFFFFFFu));
}

TEST(AttributeTest, WriteValueIsTagged)
{
    ByteBufferStream stream;
    // 2.5 is 0x40200000 as an IEEE 754 single. Its high byte goes first, behind the tag byte that
    // names the type.
    Attribute<float>(1, "F", 0.0f, 10.0f, 2.5f, nullptr).writeValue(stream);
    EXPECT_EQ("06 40 20 00 00", stream.hex());
}

TEST(AttributeTest, ReadValueAssignsThroughTheRange)
{
    // The stream holds a wider integer, 0x63 or 99, and not an unsigned char. It is converted and
    // then limited to 20, because readValue() assigns like a setter, unlike read().
    ByteBufferStream stream = ByteBufferStream::fromHex("04 00 00 00 63");
    Attribute<unsigned char> hop(6, "Hop_Count", 0, 20, 8, nullptr);
    hop.readValue(stream);
    EXPECT_EQ(20, hop.getValue());
}

TEST(AttributeTest, RecordLayout)
{
    ByteBufferStream stream;
    Attribute<unsigned char>(32768, "NumChans", 1, 6, 2, nullptr).write(stream);
    // The id takes two bytes, 0x8000 for 32768, and the name follows its four-byte length. After
    // minimum, maximum and value come two four-byte counts, both zero here, for enum texts and
    // named values. write() puts no type tag in front.
    EXPECT_EQ("80 00 00 00 00 08 4E 75 6D 43 68 61 6E 73 01 06 02 00 00 00 00 00 00 00 00", stream.hex());
}

TEST(AttributeTest, NamedValuesAreWrittenInNameOrder)
{
    Attribute<unsigned char> a(1, "A", 0, 1, 0, nullptr);
    // Set in reverse order to show that the output is sorted by name. The range 0 to 1 limits the
    // attribute's own value and not its named values, so alpha keeps its 2.
    a.setAttributeValue("zeta", OxaValue(static_cast<unsigned char>(1)));
    a.setAttributeValue("alpha", OxaValue(static_cast<unsigned char>(2)));
    ByteBufferStream stream;
    a.write(stream);
    // id, name "A", min, max, value, no enum texts, two named values.
    EXPECT_EQ("00 01 00 00 00 01 41 00 01 00 00 00 00 00 00 00 00 02 "
              "00 00 00 05 61 6C 70 68 61 01 02 "
              "00 00 00 04 7A 65 74 61 01 01",
              stream.hex());
}

TEST(AttributeTest, TypedRecordRoundTrip)
{
    Attribute<int> original(12, "Gain", -10, 10, 3, nullptr);
    original.setEnumList({"x", "y"});
    original.setAttributeValue("unit", OxaValue(OxaString("dB")));
    ByteBufferStream stream;
    // The cast selects the stream operator of the base class, which also writes the type that
    // readAttribute() needs to pick the right template.
    stream << static_cast<const AttributeBase&>(original);

    std::unique_ptr<AttributeBase> read(readAttribute(stream));
    ASSERT_NE(nullptr, read);
    // The reader must consume exactly what was written, or a record that follows in the same
    // stream would be read from the wrong place.
    EXPECT_EQ(0u, stream.remaining());
    // The cast succeeds only if the type in the stream led to an Attribute<int>.
    Attribute<int>* typed = dynamic_cast<Attribute<int>*>(read.get());
    ASSERT_NE(nullptr, typed);
    EXPECT_EQ(12, typed->getId());
    EXPECT_EQ("Gain", typed->getName());
    EXPECT_EQ(-10, typed->getMin());
    EXPECT_EQ(10, typed->getMax());
    EXPECT_EQ(3, typed->getValue());
    EXPECT_EQ(2u, typed->getEnumCount());
    EXPECT_EQ(OxaValue(OxaString("dB")), typed->getAttributeValue("unit", OxaValue()));
}

TEST(AttributeTest, ReadStoresRecordWithoutLimiting)
{
    ByteBufferStream stream;
    // 9 is above the maximum of 6. It survives construction, writing and reading, since none of
    // them applies the range.
    Attribute<unsigned char>(3, "Odd", 1, 6, 9, nullptr).write(stream);
    Attribute<unsigned char> target;
    target.read(stream);
    EXPECT_EQ(9, target.getValue());
}

TEST(AttributeTest, OldStreamsKeepNamedValues)
{
    ByteBufferStream bytes;
    Attribute<unsigned char>(3, "Old", 1, 6, 2, nullptr).write(bytes);

    VersionedStream old(8);
    // Same record, then a trailing byte that an old reader must leave alone.
    const std::vector<unsigned char>& raw = bytes.bytes();
    // The last four bytes are the count of named values, zero here. Version 8 records end before
    // it, so it is cut off.
    old.writeBytes(raw.data(), static_cast<ULong>(raw.size() - 4));
    old.writeUByte(0xAB);

    Attribute<unsigned char> target;
    target.setAttributeValue("kept", OxaValue(1));
    target.read(old);
    // Only the unread byte is left. A reader that still looked for the count would have eaten it.
    EXPECT_EQ("AB", old.hex());
    // Since the old record says nothing about named values, those the target already had must not
    // be cleared.
    EXPECT_EQ(OxaValue(1), target.getAttributeValue("kept", OxaValue()));
    EXPECT_EQ(2, target.getValue());
}

TEST(AttributeTest, ReadAttributeRefusesUnknownTypes)
{
    ByteBufferStream stream = ByteBufferStream::fromHex("C8 00 01");
    // Caught by hand because the message is checked as well as the type, which EXPECT_THROW does
    // not do.
    try {
        readAttribute(stream);
        FAIL() << "no exception";
    } catch (const OxaStreamReadException& e) {
        EXPECT_STREQ("Stream read error", e.what());
    }

    // A named value of an unknown type inside the record.
    ByteBufferStream inner = ByteBufferStream::fromHex("01 00 01 00 00 00 00 00 00 00 00 00 00 00 00 01 "
                                                       "00 00 00 01 61 C8 00");
    EXPECT_THROW(readAttribute(inner), OxaStreamReadException);
}

TEST(AttributeTest, NamedValueLookupAndMerge)
{
    FixedDefinition definition;
    definition.values["shared"] = OxaValue(1);
    definition.values["fromDefinition"] = OxaValue(2);

    // The attribute holds only a pointer to the definition, so the definition is declared first
    // and outlives it.
    Attribute<int> attribute(1, "A", 0, 10, 0, &definition);
    attribute.setAttributeValue("shared", OxaValue(10));
    attribute.setAttributeValue("own", OxaValue(20));

    // In a single lookup the attribute's own value wins over the definition's, 10 over 1. The
    // definition is asked next, and the given default comes last.
    EXPECT_EQ(OxaValue(10), attribute.getAttributeValue("shared", OxaValue()));
    EXPECT_EQ(OxaValue(2), attribute.getAttributeValue("fromDefinition", OxaValue()));
    EXPECT_EQ(OxaValue(99), attribute.getAttributeValue("none", OxaValue(99)));

    PropertyMap all;
    all["stale"] = OxaValue(5);
    // The map is emptied first, so stale disappears. Here the definition wins for a shared name,
    // giving 1 and not 10, the reverse of the single lookup above.
    attribute.getAttributeValues(all);
    // Stops before the lookups below, as operator[] would insert any name that is missing.
    ASSERT_EQ(3u, all.size());
    EXPECT_EQ(OxaValue(1), all["shared"]);
    EXPECT_EQ(OxaValue(2), all["fromDefinition"]);
    EXPECT_EQ(OxaValue(20), all["own"]);

    Attribute<int> plain(2, "B", 0, 10, 0, nullptr);
    plain.setAttributeValue("own", OxaValue(3));
    EXPECT_EQ(OxaValue(7), plain.getAttributeValue("shared", OxaValue(7)));
    // The map still holds the three earlier entries. Without a definition just the attribute's own
    // value remains, which again shows the clearing.
    plain.getAttributeValues(all);
    ASSERT_EQ(1u, all.size());
    EXPECT_EQ(OxaValue(3), all["own"]);
}

TEST(AttributeTest, AssignmentCopiesEverythingUnlimited)
{
    FixedDefinition definition;
    // 9 is outside 0 to 3 on purpose: assignment has to copy it as it is instead of passing it
    // through setValue().
    Attribute<int> source(5, "S", 0, 3, 9, &definition);
    source.setEnumList({"e"});
    source.setAttributeValue("n", OxaValue(1));
    Attribute<int> target;
    target = source;
    EXPECT_EQ(5, target.getId());
    EXPECT_EQ("S", target.getName());
    EXPECT_EQ(9, target.getValue());
    // The pointer is copied and not the definition, so both attributes now depend on the same
    // object staying alive.
    EXPECT_EQ(&definition, target.getDefinition());
    EXPECT_EQ(1u, target.getEnumCount());
    EXPECT_EQ(OxaValue(1), target.getAttributeValue("n", OxaValue()));
}
