/*
 * Computes a SHA-1 digest over input fed in pieces by addBytes() or the stream operators. Bytes
 * gather in m_block, and processBlock() folds each full 64-byte block into the five hash words.
 * The first getDigest() pads and closes the message; later calls return the same words. Adding
 * bytes after that marks the object corrupted, and getDigest() then answers false until reset().
 */
#include "platform/SHA1.h"
#include "platform/RotateLeft.h"

#include <cstring>

namespace Kst {

SHA1::SHA1()
{
    reset();
}

SHA1::~SHA1() = default;

void SHA1::reset()
{
    m_lengthLow = 0;
    m_lengthHigh = 0;
    m_blockFill = 0;
    std::memset(m_block, 0, sizeof m_block);
    m_computed = false;
    m_corrupted = false;
    m_hash[0] = 0x67452301u;
    m_hash[1] = 0xEFCDAB89u;
    m_hash[2] = 0x98BADCFEu;
    m_hash[3] = 0x10325476u;
    m_hash[4] = 0xC3D2E1F0u;
}

void SHA1::addBytes(const std::uint8_t* bytes, std::size_t count)
{
    // Checked before the state, so adding nothing after the digest was taken does no harm.
    if (count == 0)
        return;
    if (m_computed || m_corrupted) {
        m_corrupted = true;
        return;
    }
    for (std::size_t i = 0; i < count && !m_corrupted; ++i) {
        m_block[m_blockFill++] = bytes[i];
        m_lengthLow += 8;
        // The low word wraps to 0 after 2^32 bits, which is 512 MiB of input, and carries into the
        // high word.
        if (m_lengthLow == 0) {
            ++m_lengthHigh;
            if (m_lengthHigh == 0)
                m_corrupted = true; // more than 2^64 bits
        }
        if (m_blockFill == 64)
            processBlock();
    }
}

void SHA1::addBytes(const char* bytes, std::size_t count)
{
    addBytes(reinterpret_cast<const std::uint8_t*>(bytes), count);
}

bool SHA1::getDigest(std::uint32_t digest[5])
{
    if (m_corrupted)
        return false;
    if (!m_computed) {
        // Padding alters the hash words, so it must run once per message; m_computed guards that.
        padMessage();
        m_computed = true;
    }
    for (int i = 0; i < 5; ++i)
        digest[i] = m_hash[i];
    return true;
}

SHA1& SHA1::operator<<(const char* text)
{
    // Stops at the first zero byte and needs a non-null pointer; binary data goes through
    // addBytes() with a count.
    addBytes(text, std::strlen(text));
    return *this;
}

SHA1& SHA1::operator<<(const unsigned char* text)
{
    return *this << reinterpret_cast<const char*>(text);
}

SHA1& SHA1::operator<<(char c)
{
    addBytes(&c, 1);
    return *this;
}

SHA1& SHA1::operator<<(unsigned char c)
{
    addBytes(&c, 1);
    return *this;
}

void SHA1::processBlock()
{
    std::uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
        // Words are read high byte first, whatever the host's byte order.
        w[t] = (std::uint32_t(m_block[t * 4]) << 24) | (std::uint32_t(m_block[t * 4 + 1]) << 16)
               | (std::uint32_t(m_block[t * 4 + 2]) << 8) | std::uint32_t(m_block[t * 4 + 3]);
    }
    for (int t = 16; t < 80; ++t)
        w[t] = rotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    std::uint32_t a = m_hash[0], b = m_hash[1], c = m_hash[2], d = m_hash[3], e = m_hash[4];
    for (int t = 0; t < 80; ++t) {
        std::uint32_t f, k;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        // The sum wraps modulo 2^32, which the algorithm relies on.
        const std::uint32_t temp = rotateLeft(a, 5) + f + e + w[t] + k;
        e = d;
        d = c;
        c = rotateLeft(b, 30);
        b = a;
        a = temp;
    }
    m_hash[0] += a;
    m_hash[1] += b;
    m_hash[2] += c;
    m_hash[3] += d;
    m_hash[4] += e;
    // Empties the block for the next bytes; padMessage() also counts on this when it needs a
    // second block.
    m_blockFill = 0;
}

void SHA1::padMessage()
{
    // 0x80, zeros, then the bit length big-endian in the last 8 bytes of a block.
    m_block[m_blockFill++] = 0x80;
    // With 55 bytes waiting, the marker makes 56 and the length still fits. With 56 it makes 57,
    // so this block is filled with zeros and the length goes into another.
    if (m_blockFill > 56) {
        while (m_blockFill < 64)
            m_block[m_blockFill++] = 0;
        processBlock();
    }
    while (m_blockFill < 56)
        m_block[m_blockFill++] = 0;
    for (int i = 0; i < 4; ++i) {
        // For "abc" the length is 24 bits, so byte 63 becomes 0x18 and the other seven are 0.
        m_block[56 + i] = std::uint8_t(m_lengthHigh >> (24 - 8 * i));
        m_block[60 + i] = std::uint8_t(m_lengthLow >> (24 - 8 * i));
    }
    processBlock();
}

} // namespace Kst
