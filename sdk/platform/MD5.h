#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace Kst {

// MD5 message digest (RFC 1321); used by the older WebSocket handshake.
class MD5
{
public:
    MD5();
    explicit MD5(const std::string& text);

    void addBytes(const std::uint8_t* bytes, std::size_t count);
    void addBytes(const char* bytes, std::size_t count);

    // Pads and stores the digest on the first call; later calls do nothing.
    void finish();

    bool isFinished() const { return m_finished; }

    // The 16 raw digest bytes; all zero until finish().
    const std::array<std::uint8_t, 16>& getDigest() const { return m_digest; }

    // 32 lowercase hex digits, or the empty text before finish().
    std::string getHexText() const;

private:
    void transform(const std::uint8_t block[64]);

    bool m_finished;
    std::uint8_t m_buffer[64];
    std::uint32_t m_count[2]; // bit count, low word first
    std::uint32_t m_state[4];
    std::array<std::uint8_t, 16> m_digest;
};

std::ostream& operator<<(std::ostream& out, const MD5& md5);

// Hex digest of a text.
std::string md5HexText(const std::string& text);

} // namespace Kst
