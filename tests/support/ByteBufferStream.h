#pragma once

#include "values/OxaStream.h"

#include <string>
#include <vector>

// A test-only in-memory stream: writes append, reads consume from the front.
class ByteBufferStream : public Kst::OxaStream
{
public:
    explicit ByteBufferStream(Kst::ULong stringEncoding = 0);
    // Starts with the bytes of a hex text such as "00 0A FF".
    static ByteBufferStream fromHex(const std::string& hex, Kst::ULong stringEncoding = 0);
    ByteBufferStream(ByteBufferStream&& other);

    void readBytes(void* destination, Kst::ULong count) override;
    void writeBytes(const void* source, Kst::ULong count) override;
    Kst::ULong getProperty(Kst::ULong id) const override;

    // The unread bytes as upper-case hex pairs separated by spaces.
    std::string hex() const;
    // The hex form of a text as the stream writes it.
    static std::string hexOfString(const Kst::OxaString& text);
    std::size_t remaining() const { return m_bytes.size() - m_position; }
    const std::vector<unsigned char>& bytes() const { return m_bytes; }

private:
    std::vector<unsigned char> m_bytes;
    std::size_t m_position = 0;
    Kst::ULong m_stringEncoding;
};
