/*
 * Compares, assigns, clones, converts and streams single typed cells, then builds one from a type
 * code through the factory. Ordering has two levels: cells of different types are ranked by type
 * code alone, and only cells of one type look at their values. Cells are handled through
 * OxaValueEntryBase where the type is known only at run time, and the caller owns what clone and
 * createValueEntry return.
 */
#include "values/OxaValueEntry.h"
#include "support/ByteBufferStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Kst;

TEST(OxaValueEntryTest, AcrossTypesCellsOrderByTypeCode)
{
    OxaValueEntry<unsigned char> ubyte5(5);
    OxaValueEntry<int> long5(5);
    EXPECT_FALSE(ubyte5 == long5);
    EXPECT_TRUE(ubyte5 < long5);
    EXPECT_TRUE(long5 > ubyte5);
    // The larger number loses, because the signed type has code 0 and the unsigned one code 1.
    EXPECT_TRUE(OxaValueEntry<signed char>(127) < OxaValueEntry<unsigned char>(0));
    EXPECT_TRUE(OxaValueEntry<OxaUnits>(9) < OxaValueEntry<OxaPercent>(0));
    EXPECT_TRUE(OxaValueEntry<OxaPercent>(9) < OxaValueEntry<OxaError>(0));

    // NaN is unordered against its own type, yet against a float cell the type code decides and
    // the value is never consulted.
    OxaValueEntry<double> nan(std::nan(""));
    EXPECT_FALSE(nan == nan);
    EXPECT_FALSE(nan < nan);
    EXPECT_FALSE(nan > nan);
    EXPECT_TRUE(nan > OxaValueEntry<float>(1e30f));
}

TEST(OxaValueEntryTest, WithinATypeCellsUseTheNativeOrder)
{
    EXPECT_TRUE(OxaValueEntry<unsigned int>(4294967295u) > OxaValueEntry<unsigned int>(0));
    EXPECT_TRUE(OxaValueEntry<int>(-1) < OxaValueEntry<int>(0));
    // The top bit would make this value negative if it were compared as signed.
    EXPECT_TRUE(OxaValueEntry<unsigned long long>(1ULL << 63) > OxaValueEntry<unsigned long long>(1));
    EXPECT_TRUE(OxaValueEntry<long long>(-9223372036854775807LL - 1) < OxaValueEntry<long long>(0));
    // With an equal prefix the shorter block comes first.
    EXPECT_TRUE(OxaValueEntry<OxaBlock>(OxaBlock(ByteString{1, 2}))
                < OxaValueEntry<OxaBlock>(OxaBlock(ByteString{1, 2, 0})));
    // Bytes compare as unsigned; as signed char, 0x80 would be -128 and come below 0x7F.
    EXPECT_TRUE(OxaValueEntry<OxaBlock>(OxaBlock(ByteString{0x80}))
                > OxaValueEntry<OxaBlock>(OxaBlock(ByteString{0x7F})));
    EXPECT_TRUE(OxaValueEntry<OxaString>(OxaString("\x80")) > OxaValueEntry<OxaString>(OxaString("\x7F")));
    EXPECT_TRUE(OxaValueEntry<OxaError>(0xFFFFFFFFu) > OxaValueEntry<OxaError>(1));
}

TEST(OxaValueEntryTest, AssignOnlyWithinAType)
{
    OxaValueEntry<unsigned short> word(7);
    OxaValueEntry<OxaString> text(OxaString("abc"));
    // A plain EXPECT_THROW would not check the message, whose exact spelling is part of the
    // expectation.
    try {
        word.assign(text);
        FAIL();
    } catch (const OxaValueTypeException& e) {
        EXPECT_STREQ(e.what(), "OxaValue type missmatch");
    }
    // The refused assignment must leave the target as it was.
    EXPECT_EQ(word.getValue(), 7);
    OxaValueEntry<OxaString> other(OxaString("x"));
    other.assign(text);
    EXPECT_EQ(other.getValue(), "abc");
}

TEST(OxaValueEntryTest, CloneIsIndependent)
{
    OxaValueEntry<OxaString> text(OxaString("abc"));
    std::unique_ptr<OxaValueEntryBase> copy(text.clone());
    // The downcast relies on clone keeping the dynamic type of its source.
    static_cast<OxaValueEntry<OxaString>&>(*copy).getValue() = "changed";
    EXPECT_EQ(text.getValue(), "abc");
    EXPECT_EQ(copy->getType(), OxaType::String);
}

TEST(OxaValueEntryTest, ConversionsAndBareStreamForm)
{
    OxaValueEntry<OxaError> error(4294967295u);
    EXPECT_EQ(error.toDouble(), 4294967295.0);
    OxaValueEntry<OxaString> text(OxaString("t"));
    text.fromDouble(3);
    EXPECT_EQ(text.getValue(), "t");
    EXPECT_EQ(text.toDouble(), 0.0);
    OxaValueEntry<double> d(2.50);
    EXPECT_EQ(d.toString(), "2.5");
    d.fromString("1e3");
    EXPECT_EQ(d.getValue(), 1000.0);

    // An entry writes its value only, high byte first, with no type code in front, so the reader
    // must already have an entry of the right type.
    ByteBufferStream stream;
    OxaValueEntry<unsigned int>(1).write(stream);
    EXPECT_EQ(stream.hex(), "00 00 00 01");
    OxaValueEntry<unsigned int> back;
    back.read(stream);
    EXPECT_EQ(back.getValue(), 1u);
}

TEST(OxaValueEntryTest, FactoryKnowsEveryCode)
{
    // The loop covers the whole range of a one-byte code, so a type added to isKnownType but not
    // to the factory, or the reverse, fails here.
    for (unsigned code = 0; code < 256; ++code) {
        if (!isKnownType(code)) {
            EXPECT_THROW(createValueEntry(static_cast<OxaType>(code)), KstException);
            continue;
        }
        std::unique_ptr<OxaValueEntryBase> entry(createValueEntry(static_cast<OxaType>(code)));
        EXPECT_EQ(static_cast<unsigned>(entry->getType()), code);
    }
}
