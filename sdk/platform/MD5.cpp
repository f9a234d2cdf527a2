/*
 * Computes an MD5 digest over input that may arrive in pieces of any size. addBytes() collects
 * bytes in m_buffer and hands each full 64-byte block to transform(), which folds it into the four
 * state words. finish() feeds the padding and the length through the same path, then writes the
 * state out as the digest. After that the object takes no more input and cannot be restarted.
 */
#include "platform/MD5.h"
#include "platform/RotateLeft.h"

#include <cstring>

namespace Kst {

namespace {

// Bitwise choice: a result bit comes from y where x is 1 and from z where x is 0.
inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return (x & y) | (~x & z);
}
// The same choice with z as the selector: x where z is 1, y where it is 0.
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return (x & z) | (y & ~z);
}
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return x ^ y ^ z;
}
inline std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return y ^ (x | ~z);
}

// Rotation per step, four amounts repeating within each round of 16; step 17 rotates by 9. They
// all lie between 4 and 23, which keeps both shifts in rotateLeft() below 32.
const unsigned kShift[64] = {
    7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
    14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
    4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21,
};

const std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Writes the low byte first whatever the host's byte order: 0x67452301 becomes 01 23 45 67. The
// output needs four bytes per word.
void encodeLittleEndian(std::uint8_t* out, const std::uint32_t* in, std::size_t words)
{
    for (std::size_t i = 0; i < words; ++i) {
        out[i * 4] = std::uint8_t(in[i]);
        out[i * 4 + 1] = std::uint8_t(in[i] >> 8);
        out[i * 4 + 2] = std::uint8_t(in[i] >> 16);
        out[i * 4 + 3] = std::uint8_t(in[i] >> 24);
    }
}

} // namespace

MD5::MD5()
    : m_finished(false)
    , m_count{0, 0}
    , m_state{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u}
    , m_digest{}
{
    std::memset(m_buffer, 0, sizeof m_buffer);
}

MD5::MD5(const std::string& text)
    : MD5()
{
    addBytes(text.data(), text.size());
    finish();
}

void MD5::addBytes(const std::uint8_t* bytes, std::size_t count)
{
    if (m_finished || count == 0)
        return;
    // Bytes already waiting in m_buffer, taken before the count changes. The low word is enough,
    // since 2^32 bits is a whole number of blocks.
    std::size_t index = (m_count[0] >> 3) & 0x3F;
    // The bit count is kept modulo 2^64 as the algorithm defines it.
    const std::uint64_t bits = (std::uint64_t(m_count[1]) << 32 | m_count[0]) + std::uint64_t(count) * 8u;
    m_count[0] = std::uint32_t(bits);
    m_count[1] = std::uint32_t(bits >> 32);

    std::size_t i = 0;
    const std::size_t room = 64 - index;
    if (count >= room) {
        std::memcpy(&m_buffer[index], bytes, room);
        transform(m_buffer);
        // With 60 bytes waiting and 70 arriving, 4 complete the buffer, the next 64 are
        // transformed straight from the input, and the last 2 start the buffer again.
        for (i = room; i + 63 < count; i += 64)
            transform(&bytes[i]);
        index = 0;
    }
    std::memcpy(&m_buffer[index], &bytes[i], count - i);
}

void MD5::addBytes(const char* bytes, std::size_t count)
{
    addBytes(reinterpret_cast<const std::uint8_t*>(bytes), count);
}

void MD5::finish()
{
    if (m_finished)
        return;
    static const std::uint8_t padding[64] = {0x80};
    std::uint8_t bits[8];
    // The length is saved before padding, because addBytes() counts the padding bytes too.
    encodeLittleEndian(bits, m_count, 2);
    const std::size_t index = (m_count[0] >> 3) & 0x3F;
    // Pads to 56 bytes within a block, leaving 8 for the length. With 3 bytes waiting it adds 53;
    // with 60 waiting there is no room, so it adds 60 and ends in the next block.
    const std::size_t padLength = index < 56 ? 56 - index : 120 - index;
    addBytes(padding, padLength);
    addBytes(bits, 8);
    encodeLittleEndian(m_digest.data(), m_state, 4);
    std::memset(m_buffer, 0, sizeof m_buffer);
    m_count[0] = m_count[1] = 0;
    // Set after the padding and length went in, since addBytes() ignores input once this is true.
    m_finished = true;
}

std::string MD5::getHexText() const
{
    if (!m_finished)
        return std::string();
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (std::uint8_t b : m_digest) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0x0F]);
    }
    return text;
}

void MD5::transform(const std::uint8_t block[64])
{
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        x[i] = std::uint32_t(block[i * 4]) | (std::uint32_t(block[i * 4 + 1]) << 8)
               | (std::uint32_t(block[i * 4 + 2]) << 16) | (std::uint32_t(block[i * 4 + 3]) << 24);
    }
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    // Each round reads all 16 words once in its own order: the second starts with words 1, 6 and
    // 11, the third with 5, 8 and 11.
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = F(b, c, d);
            g = i;
        } else if (i < 32) {
            f = G(b, c, d);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = H(b, c, d);
            g = (3 * i + 5) % 16;
        } else {
            f = I(b, c, d);
            g = (7 * i) % 16;
        }
        const std::uint32_t next = b + rotateLeft(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adding to the earlier state, modulo 2^32, chains each block to those before it.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

std::ostream& operator<<(std::ostream& out, const MD5& md5)
{
    return out << md5.getHexText();
}

std::string md5HexText(const std::string& text)
{
    return MD5(text).getHexText();
}

} // namespace Kst
