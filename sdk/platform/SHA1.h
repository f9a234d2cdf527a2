#pragma once

#include <cstddef>
#include <cstdint>

namespace Kst {

// SHA-1 message digest (FIPS 180-1); used by the WebSocket handshake.
class SHA1
{
public:
    SHA1();
    virtual ~SHA1();

    void reset();

    // Appends bytes; ignored (and the object marked corrupted) once the digest was taken.
    void addBytes(const std::uint8_t* bytes, std::size_t count);
    void addBytes(const char* bytes, std::size_t count);

    // False for a corrupted object; otherwise the five hash words, most significant first.
    bool getDigest(std::uint32_t digest[5]);

    SHA1& operator<<(const char* text);
    SHA1& operator<<(const unsigned char* text);
    SHA1& operator<<(char c);
    SHA1& operator<<(unsigned char c);

private:
    void processBlock();
    void padMessage();

    std::uint32_t m_hash[5];
    std::uint32_t m_lengthLow; // message length in bits, low word
    std::uint32_t m_lengthHigh; // message length in bits, high word
    std::uint8_t m_block[64];
    std::size_t m_blockFill;
    bool m_computed;
    bool m_corrupted;
};

} // namespace Kst
