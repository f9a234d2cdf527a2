/*
 * Pins the byte layout of serialized containers and checks that reading restores them. A container
 * is a four-byte big-endian count followed by its elements. Reading drops what the target held and
 * then adds element by element, so data that ends early throws but leaves the elements already
 * read.
 */
#include "values/ContainerSerializers.h"
#include "base/Exceptions.h"
#include "support/ByteBufferStream.h"

#include <gtest/gtest.h>

using namespace Kst;

TEST(ContainerSerializersTest, Layouts)
{
    ByteBufferStream a;
    serializeVector(a, std::vector<unsigned short>{1, 2});
    EXPECT_EQ(a.hex(), "00 00 00 02 00 01 00 02");

    ByteBufferStream b;
    serializeVector(b, std::vector<bool>{true, false, true});
    EXPECT_EQ(b.hex(), "00 00 00 03 01 00 01");

    ByteBufferStream c;
    // Pairs go out in key order because std::map sorts them: 0 with 11 (0B) comes before 5 with 1.
    serializeMap(c, std::map<unsigned int, unsigned int>{{5, 1}, {0, 11}});
    EXPECT_EQ(c.hex(), "00 00 00 02 00 00 00 00 00 00 00 0B 00 00 00 05 00 00 00 01");

    ByteBufferStream d;
    serializeList(d, std::list<OxaString>{});
    EXPECT_EQ(d.hex(), "00 00 00 00");
}

TEST(ContainerSerializersTest, RoundTrips)
{
    ByteBufferStream stream;
    const std::vector<OxaString> names{"a", "bc"};
    const std::list<OxaValue> values{OxaValue(1), OxaValue(OxaString("x"))};
    PropertyMap properties{{"gain", OxaValue(1.5f)}, {"name", OxaValue(OxaString("n"))}};
    const std::vector<bool> flags{true, false};
    stream << names << values;
    writePropertyMap(stream, properties);
    serializeVector(stream, flags);

    // The old entries here and in properties2 must vanish, which shows that reading replaces
    // instead of appending.
    std::vector<OxaString> names2{"old"};
    std::list<OxaValue> values2;
    PropertyMap properties2{{"old", OxaValue()}};
    std::vector<bool> flags2;
    stream >> names2 >> values2;
    readPropertyMap(stream, properties2);
    deserializeVector(stream, flags2);
    EXPECT_EQ(names2, names);
    EXPECT_EQ(values2, values);
    EXPECT_EQ(properties2, properties);
    EXPECT_EQ(flags2, flags);
}

TEST(ContainerSerializersTest, RepeatedKeyKeepsLastValue)
{
    // Key 7 comes twice, first with 1 and then with 2.
    ByteBufferStream stream = ByteBufferStream::fromHex("00 00 00 02 00 00 00 07 00 00 00 01 00 00 00 07 00 00 00 02");
    std::map<unsigned int, unsigned int> map;
    deserializeMap(stream, map);
    EXPECT_EQ(map, (std::map<unsigned int, unsigned int>{{7, 2}}));
}

TEST(ContainerSerializersTest, ShortDataKeepsElementsReadSoFar)
{
    ByteBufferStream stream = ByteBufferStream::fromHex("00 00 00 03 00 01 00 02");
    std::vector<unsigned short> values{9, 9, 9, 9};
    EXPECT_THROW(deserializeVector(stream, values), OxaStreamReadException);
    EXPECT_EQ(values, (std::vector<unsigned short>{1, 2}));

    // The count claims 4294967295 elements but one follows. Reserving room for all of them up
    // front could fail with a different exception than the expected one.
    ByteBufferStream huge = ByteBufferStream::fromHex("FF FF FF FF 00 01");
    std::vector<unsigned short> none;
    EXPECT_THROW(deserializeVector(huge, none), OxaStreamReadException);
    EXPECT_EQ(none, (std::vector<unsigned short>{1}));
}
