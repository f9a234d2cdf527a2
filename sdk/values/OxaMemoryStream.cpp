/*
 * Keeps a stream's bytes in a vector: writes append to it and reads advance a separate read
 * position, so data can be read back in the order it was written. Fixed-size numbers are decoded
 * straight from the vector instead of through readBytes. A read beyond the end throws
 * OxaStreamReadException carrying the read position.
 */
#include "values/OxaMemoryStream.h"

#include "base/Exceptions.h"

#include <cstring>

namespace Kst {

OxaMemoryStream::OxaMemoryStream(ULong capacity)
    : m_readPosition(0)
{
    // Reserves memory only; size() stays 0 until something is written.
    m_bytes.reserve(capacity);
}

OxaMemoryStream::~OxaMemoryStream() = default;

void OxaMemoryStream::clear()
{
    m_bytes.clear();
    m_readPosition = 0;
}

void OxaMemoryStream::writeTo(OxaStream& other) const
{
    other.writeBytes(m_bytes.data(), size());
}

void OxaMemoryStream::readFrom(OxaStream& other, ULong n)
{
    // The old content goes first, so the source must be a different stream.
    clear();
    // The count may come from the other stream's data; reserve no more than a
    // modest amount up front and let a short source end in its own read error.
    m_bytes.reserve(n < 65536u ? n : 65536u);
    // If the source ends early its exception passes through, and the bytes read so far stay in
    // this stream.
    for (ULong i = 0; i < n; ++i)
        m_bytes.push_back(other.readUByte());
}

void OxaMemoryStream::readBytes(void* destination, ULong n)
{
    if (n == 0)
        return;
    UByte* target = static_cast<UByte*>(destination);
    const ULong available = m_readPosition < size() ? size() - m_readPosition : 0;
    // A short read still delivers what there is: with 3 bytes left and 8 requested, 3 are copied
    // and counted, the position moves to the end, and then the exception is thrown.
    if (n > available) {
        if (available != 0)
            std::memcpy(target, m_bytes.data() + m_readPosition, available);
        m_readPosition += available;
        setReadCount(getReadCount() + available);
        failShortRead();
    }
    std::memcpy(target, m_bytes.data() + m_readPosition, n);
    m_readPosition += n;
    setReadCount(getReadCount() + n);
}

void OxaMemoryStream::writeBytes(const void* source, ULong n)
{
    const UByte* bytes = static_cast<const UByte*>(source);
    m_bytes.insert(m_bytes.end(), bytes, bytes + n);
    setWriteCount(getWriteCount() + n);
}

ULong OxaMemoryStream::skip(ULong n)
{
    // 64-bit sum so that a large n cannot wrap the position back into the data.
    const unsigned long long target = static_cast<unsigned long long>(m_readPosition) + n;
    // The position never moves backwards. With 10 bytes held and the position at 8, skip(5) stops
    // at 10 and adds 2 to the read count; the return value is the requested 5.
    const ULong end = m_readPosition > size() ? m_readPosition : size();
    const ULong position = target > end ? end : static_cast<ULong>(target);
    setReadCount(getReadCount() + (position - m_readPosition));
    m_readPosition = position;
    return n;
}

void OxaMemoryStream::failShortRead()
{
    throw OxaStreamReadException(static_cast<Long>(m_readPosition));
}

// Shifts in one byte at a time, highest first: 01 02 gives 0x0102, which is 258. The value is
// gathered in a ULong, so width must not exceed its size; the callers here pass 2 or 4. A short
// read uses up the remaining bytes before it throws.
template <typename T>
T OxaMemoryStream::readFixed(unsigned width)
{
    const ULong available = m_readPosition < size() ? size() - m_readPosition : 0;
    if (available < width) {
        m_readPosition += available;
        setReadCount(getReadCount() + available);
        failShortRead();
    }
    const UByte* p = m_bytes.data() + m_readPosition;
    ULong value = 0;
    for (unsigned i = 0; i < width; ++i)
        value = (value << 8) | p[i];
    m_readPosition += width;
    setReadCount(getReadCount() + width);
    return static_cast<T>(value);
}

Byte OxaMemoryStream::readByte()
{
    // Checked before the count and the position change, so a failed read alters neither.
    if (m_readPosition >= size())
        failShortRead();
    setReadCount(getReadCount() + 1);
    return static_cast<Byte>(m_bytes[m_readPosition++]);
}

UByte OxaMemoryStream::readUByte()
{
    if (m_readPosition >= size())
        failShortRead();
    setReadCount(getReadCount() + 1);
    return m_bytes[m_readPosition++];
}

Word OxaMemoryStream::readWord()
{
    // The cast keeps the bit pattern, so FF FE becomes -2.
    return static_cast<Word>(readFixed<UWord>(2));
}

UWord OxaMemoryStream::readUWord()
{
    return readFixed<UWord>(2);
}

Long OxaMemoryStream::readLong()
{
    return static_cast<Long>(readFixed<ULong>(4));
}

ULong OxaMemoryStream::readULong()
{
    return readFixed<ULong>(4);
}

Float32 OxaMemoryStream::readFloat32()
{
    const ULong bits = readFixed<ULong>(4);
    Float32 value;
    // Copies the bits unchanged; a numeric conversion would turn the pattern into a different
    // number.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace Kst
