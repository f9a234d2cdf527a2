/*
 * Converts tables of UTF-16 units and UTF-8 bytes and compares the results with hand-written
 * expectations, with the stress on malformed input. A table row runs through the free conversion
 * function and again through the OxaString constructor or toWideString, so the two routes must
 * agree. The later tests cover the range ends of appendUtf8, the zero-terminated wide constructor
 * and case change on text that holds non-ASCII bytes.
 */
#include "values/OxaString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kst;

namespace {

std::string bytes(std::initializer_list<unsigned> list)
{
    std::string text;
    for (unsigned b : list)
        text += static_cast<char>(b);
    return text;
}

} // namespace

TEST(OxaStringTest, Utf16ToUtf8)
{
    struct Case
    {
        std::u16string units;
        std::string expected;
    };
    // 0xD83D 0xDE00 joins to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A low unit alone becomes
    // '?', while a high unit left at the end vanishes. A high unit stays pending across 'A' and
    // pairs with a later low unit, but a second high unit replaces it. 0xFEFF and 0xFFFE are
    // dropped anywhere in the text.
    const std::vector<Case> cases = {
        {{0x0041, 0xD83D, 0xDE00}, bytes({0x41, 0xF0, 0x9F, 0x98, 0x80})},
        {{0xDC00}, "?"},
        {{0x0041, 0xD800}, "A"},
        {{0xD800, 0x0041, 0xDC00}, bytes({0x41, 0xF0, 0x90, 0x80, 0x80})},
        {{0xD800, 0xD801, 0xDC00}, bytes({0xF0, 0x90, 0x90, 0x80})},
        {{0xFEFF, 0x0041, 0xFEFF, 0x0042, 0xFFFE}, "AB"},
        {{0x00E9}, bytes({0xC3, 0xA9})},
        {{0xFFFD}, bytes({0xEF, 0xBF, 0xBD})},
        {{0xE000}, bytes({0xEE, 0x80, 0x80})},
    };
    for (const Case& c : cases) {
        // Old content shows that the call replaces the output instead of appending to it.
        std::string out = "old";
        utf16ToUtf8(c.units.data(), c.units.size(), out);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(std::string(OxaString(c.units)), c.expected);
    }
}

TEST(OxaStringTest, Utf8ToUtf16)
{
    struct Case
    {
        std::string bytes;
        std::u16string expected;
    };
    // A byte that breaks a sequence is read again, so C3 41 gives '?' and then 'A'. A lead byte
    // followed by another lead byte leaves no '?' behind. Encoded surrogates and values above
    // 0x10FFFF each give a single '?'.
    const std::vector<Case> cases = {
        {bytes({0xF0, 0x9F, 0x98, 0x80}), {0xD83D, 0xDE00}},
        {bytes({0xED, 0xA0, 0x80}), u"?"},
        {bytes({0xEF, 0xBF, 0xBD}), {0xFFFD}},
        {bytes({0xF4, 0x90, 0x80, 0x80}), u"?"},
        {bytes({0xC3, 0x41}), u"?A"},
        {bytes({0xC3, 0xC3, 0xA9}), {0x00E9}},
        {bytes({0x80}), u"?"},
        {bytes({0xFF}), u"?"},
        {bytes({0xE2, 0x82}), u"?"},
        {bytes({0xF8, 0x41}), u"?A"},
        // Overlong forms are malformed input, not a way to smuggle characters.
        {bytes({0xC0, 0x80}), u"?"},
        {bytes({0xC0, 0xAF}), u"?"},
        {bytes({0xE0, 0x80, 0xAF}), u"?"},
        {bytes({0xF0, 0x80, 0x80, 0xAF}), u"?"},
        {bytes({0xC2, 0x80}), {0x0080}},
        {bytes({0xE0, 0xA0, 0x80}), {0x0800}},
        {bytes({0xF0, 0x90, 0x80, 0x80}), {0xD800, 0xDC00}},
    };
    for (const Case& c : cases) {
        std::u16string out = u"old";
        utf8ToUtf16(c.bytes.data(), c.bytes.size(), out);
        EXPECT_EQ(out, c.expected) << "input size " << c.bytes.size();
        EXPECT_EQ(toWideString(c.bytes), c.expected);
    }
}

TEST(OxaStringTest, AppendUtf8RangeEnds)
{
    std::string out;
    EXPECT_TRUE(appendUtf8(0x7F, out));
    EXPECT_TRUE(appendUtf8(0x7FF, out));
    // Surrogates are encoded here as ED A0 80, although utf8ToUtf16 rejects those same bytes.
    EXPECT_TRUE(appendUtf8(0xD800, out));
    EXPECT_TRUE(appendUtf8(0x10FFFF, out));
    // The false result still appends a '?', which is the last byte expected below.
    EXPECT_FALSE(appendUtf8(0x110000, out));
    EXPECT_EQ(out, bytes({0x7F, 0xDF, 0xBF, 0xED, 0xA0, 0x80, 0xF4, 0x8F, 0xBF, 0xBF, '?'}));
}

TEST(OxaStringTest, WideConstructorStopsAtZeroUnit)
{
    const char16_t text[] = {u'a', 0x00E9, 0, u'b', 0};
    EXPECT_EQ(std::string(OxaString(text)), bytes({'a', 0xC3, 0xA9}));
    EXPECT_EQ(toUtf8String(toWideString("x\xE2\x82\xAC")), "x\xE2\x82\xAC");
}

TEST(OxaStringTest, CaseChangeTouchesAsciiOnly)
{
    // C3 80 is a capital A with grave; a lowering that went beyond ASCII would change it.
    OxaString text = bytes({0xC3, 0x80, 'B', 'z'});
    text.toLower();
    EXPECT_EQ(text, bytes({0xC3, 0x80, 'b', 'z'}));
    text.toUpper();
    EXPECT_EQ(text, bytes({0xC3, 0x80, 'B', 'Z'}));
    static_assert(sizeof(OxaString) == sizeof(std::string), "no extra field");
}
