/*
 * Keeps the stream's bytes in a vector and a read position, so values written through the base
 * class can be read back or shown as hex. Reading only advances the position: consumed bytes stay
 * in bytes(), while hex() and remaining() start at the position.
 */
#include "support/ByteBufferStream.h"

#include "base/Exceptions.h"

#include <cstring>
#include <sstream>

ByteBufferStream::ByteBufferStream(Kst::ULong stringEncoding)
    : m_stringEncoding(stringEncoding)
{
}

ByteBufferStream::ByteBufferStream(ByteBufferStream&& other)
    : m_bytes(std::move(other.m_bytes))
    , m_position(other.m_position)
    , m_stringEncoding(other.m_stringEncoding)
{
}

ByteBufferStream ByteBufferStream::fromHex(const std::string& hex, Kst::ULong stringEncoding)
{
    ByteBufferStream stream(stringEncoding);
    std::istringstream in(hex);
    unsigned value;
    // Stops at the first token that is not hex, and a larger value keeps its low eight bits: "1FF"
    // becomes FF.
    while (in >> std::hex >> value)
        stream.m_bytes.push_back(static_cast<unsigned char>(value));
    return stream;
}

void ByteBufferStream::readBytes(void* destination, Kst::ULong count)
{
    // Checked before copying, so a failed read leaves the position where it was.
    if (count > remaining())
        throw Kst::OxaStreamReadException(static_cast<Kst::Long>(m_position));
    // An empty vector may have a null data(), which memcpy must not get even for zero bytes.
    if (count != 0)
        std::memcpy(destination, m_bytes.data() + m_position, count);
    m_position += count;
    OxaStream::readBytes(destination, count);
}

void ByteBufferStream::writeBytes(const void* source, Kst::ULong count)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(source);
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
    OxaStream::writeBytes(source, count);
}

Kst::ULong ByteBufferStream::getProperty(Kst::ULong id) const
{
    if (id == PropertyStringEncoding)
        return m_stringEncoding;
    return OxaStream::getProperty(id);
}

std::string ByteBufferStream::hexOfString(const Kst::OxaString& text)
{
    ByteBufferStream stream;
    stream.writeString(text);
    return stream.hex();
}

std::string ByteBufferStream::hex() const
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = m_position; i < m_bytes.size(); ++i) {
        if (!text.empty())
            text += ' ';
        text += digits[m_bytes[i] >> 4];
        text += digits[m_bytes[i] & 15];
    }
    return text;
}
