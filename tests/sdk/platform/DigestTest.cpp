/*
 * Checks SHA1 and MD5 against known digests and pins how both objects behave once a result has
 * been taken. Bytes go in through addBytes or <<. SHA1 then gives its digest on request, while MD5
 * needs finish first. Inputs of chosen lengths are added in pieces, which also shows that the
 * split does not affect the result.
 */
#include "platform/MD5.h"
#include "platform/SHA1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using namespace Kst;

namespace {

// Writes each word as eight lower-case digits with leading zeros kept, so the text has 40
// characters and compares directly with a published digest.
std::string sha1Hex(SHA1& sha)
{
    std::uint32_t words[5] = {};
    EXPECT_TRUE(sha.getDigest(words));
    std::string text;
    char buf[9];
    for (std::uint32_t w : words) {
        std::snprintf(buf, sizeof buf, "%08x", w);
        text += buf;
    }
    return text;
}

// Gives the same bytes on every run: 3, 10, 17 and so on, cut to eight bits, so index 36 gives 255
// and index 37 gives 6.
std::vector<std::uint8_t> pattern(std::size_t n)
{
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = std::uint8_t(i * 7 + 3);
    return bytes;
}

struct Vector
{
    std::size_t length;
    const char* sha1;
    const char* md5;
};

} // namespace

TEST(Digest, PublishedVectors)
{
    SHA1 empty;
    EXPECT_EQ(sha1Hex(empty), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    SHA1 abc;
    abc << "abc";
    EXPECT_EQ(sha1Hex(abc), "a9993e364706816aba3e25717850c26c9cd0d89d");
    SHA1 twoBlocks;
    twoBlocks << "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    EXPECT_EQ(sha1Hex(twoBlocks), "84983e441c3bd26ebaae4aa1f95129e5e54670f1");

    EXPECT_EQ(md5HexText(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5HexText("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5HexText("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST(Digest, PaddingAtBlockBoundaries)
{
    // Both hashes use 64-byte blocks and add one marker byte and an eight-byte length. 55 + 1 + 8
    // = 64 just fits one block, 56 needs a second, and 64 leaves the padding a block of its own.
    const Vector cases[] = {
        {55, "ddf57317ef34bfee3b6df83d359098930eb278bc", "52c0e574e1198de5fe3f8f11440dcb1b"},
        {56, "a0d492bb0fc889d0eca3bc137066ab6f4f74f369", "46c9907fc908ee68b1e7b8e71286a518"},
        {64, "bede92be29c3874e1b54ddc77988d606fc857a8e", "7160b8fb5e9e4023d549c3971fbaeead"},
        {1000, "4231a8a50a10fa9758db8ec71fdef855b751048a", "10046f077f2082ac19676b8079f1cb1a"},
    };
    for (const Vector& c : cases) {
        const std::vector<std::uint8_t> bytes = pattern(c.length);
        SHA1 sha;
        // Feed in uneven pieces so buffering across blocks is exercised.
        std::size_t pos = 0, piece = 1;
        while (pos < bytes.size()) {
            // Clips the last piece to what is left: 55 bytes go in as 1, 4, 13 and then 37 instead
            // of 40.
            const std::size_t n = std::min(piece, bytes.size() - pos);
            sha.addBytes(bytes.data() + pos, n);
            pos += n;
            piece = piece * 3 + 1;
        }
        EXPECT_EQ(sha1Hex(sha), c.sha1) << c.length;

        MD5 md5;
        md5.addBytes(bytes.data(), 10 < bytes.size() ? 10 : bytes.size());
        if (bytes.size() > 10)
            md5.addBytes(bytes.data() + 10, bytes.size() - 10);
        md5.finish();
        EXPECT_EQ(md5.getHexText(), c.md5) << c.length;
    }
}

TEST(Digest, Sha1DigestIsStableAndLaterInputCorrupts)
{
    SHA1 sha;
    // Spells abc through three different overloads of <<.
    sha << 'a' << static_cast<unsigned char>('b') << reinterpret_cast<const unsigned char*>("c");
    std::uint32_t first[5], second[5];
    ASSERT_TRUE(sha.getDigest(first));
    ASSERT_TRUE(sha.getDigest(second));
    EXPECT_EQ(0, std::memcmp(first, second, sizeof first));
    EXPECT_EQ(first[0], 0xa9993e36u);

    sha.addBytes("x", 0); // an empty add changes nothing
    ASSERT_TRUE(sha.getDigest(second));
    // Adding real bytes after a digest was taken makes the next getDigest fail and leave the
    // caller's array alone, until reset starts afresh.
    sha << "d";
    std::uint32_t untouched[5] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(sha.getDigest(untouched));
    EXPECT_EQ(untouched[0], 1u);

    sha.reset();
    sha << "abc";
    EXPECT_EQ(sha1Hex(sha), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(Digest, Md5FinishOnceAndHexText)
{
    MD5 md5;
    md5.addBytes("abc", 3);
    // There is no hex text before finish. A second finish, or bytes added later, must not change
    // the digest.
    EXPECT_EQ(md5.getHexText(), "");
    md5.finish();
    const auto digest = md5.getDigest();
    EXPECT_EQ(digest[0], 0x90);
    EXPECT_EQ(digest[15], 0x72);
    md5.finish();
    EXPECT_EQ(md5.getDigest(), digest);
    md5.addBytes("more", 4);
    std::ostringstream out;
    out << md5;
    EXPECT_EQ(out.str(), "900150983cd24fb0d6963f7d28e17f72");
}
