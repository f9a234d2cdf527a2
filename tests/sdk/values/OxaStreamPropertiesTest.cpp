/*
 * Checks the property header at the start of a stream: a leading 1, a pair count, then ids with
 * their values, all as four-byte words. Id 0 holds the version. Writing always sets it to 11,
 * while reading accepts older versions and refuses newer or missing ones.
 */
#include "support/StreamTestSupport.h"

#include "base/Exceptions.h"
#include "values/OxaStreamProperties.h"

#include <gtest/gtest.h>

using namespace Kst;

TEST(OxaStreamProperties, WritesCurrentVersionFirst)
{
    OxaStreamProperties empty;
    OxaMemoryStream out(100);
    empty.write(out);
    EXPECT_EQ(bytesOf(out), ulongs({1, 1, 0, 11}));
    // Writing also stores the version in the object itself.
    EXPECT_EQ(empty.getProperties(), (OxaStreamProperties::PropertyMap{{0, 11}}));

    // The given version 4 is replaced by 11, and the pairs go out sorted by id.
    OxaStreamProperties some({{1, 1}, {7, 3}, {0, 4}});
    OxaMemoryStream out2(100);
    some.write(out2);
    EXPECT_EQ(bytesOf(out2), ulongs({1, 3, 0, 11, 1, 1, 7, 3}));
}

TEST(OxaStreamProperties, ReadsOlderVersionsAndAnswersDefaults)
{
    ByteStream in(ulongs({1, 4, 0, 7, 1, 0xFFFFFFFF, 5, 9, 5, 10}));
    OxaStreamProperties properties;
    properties.read(in);
    EXPECT_EQ(properties.getProperty(0), 7u);
    // get returns the stored number, where getProperty puts in a default.
    EXPECT_EQ(properties.get(1), 0xFFFFFFFFu);
    EXPECT_EQ(properties.getProperty(1), 0u); // stored 0xFFFFFFFF reads as absent
    EXPECT_EQ(properties.getProperty(5), 10u); // a repeated id keeps its last value
    EXPECT_EQ(properties.getProperty(6), 0xFFFFFFFFu);
}

TEST(OxaStreamProperties, RejectsNewerOrMissingVersion)
{
    // In order: a version that is too new, a header without id 0, and a first word other than 1.
    const std::vector<std::vector<UByte>> headers = {
        ulongs({1, 1, 0, 12}),
        ulongs({1, 1, 1, 1}),
        ulongs({0}),
    };
    for (const auto& header : headers) {
        ByteStream in(header);
        OxaStreamProperties properties;
        EXPECT_EQ(thrownText<OxaStreamVersionException>([&] { properties.read(in); }), "Incompatible stream version");
    }
}

TEST(OxaStreamProperties, ShortHeaderIsReadError)
{
    // Five words make 20 bytes; the second pair lacks its value.
    ByteStream in(ulongs({1, 2, 0, 11, 1}));
    OxaStreamProperties properties;
    EXPECT_EQ(thrownText<OxaStreamReadException>([&] { properties.read(in); }), "Stream read error at offset 20");
    EXPECT_EQ(properties.get(0), 11u); // pairs read so far stay
}
