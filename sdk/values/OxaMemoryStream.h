#pragma once

#include "values/OxaStream.h"

#include <vector>

namespace Kst {

// A growable byte buffer: writes append at the end, reads take from the read position.
class OxaMemoryStream : public OxaStream
{
public:
    explicit OxaMemoryStream(ULong capacity = 100);
    ~OxaMemoryStream() override;

    ULong size() const { return static_cast<ULong>(m_bytes.size()); }
    const std::vector<UByte>& getBytes() const { return m_bytes; }
    ULong getReadPosition() const { return m_readPosition; }

    // Drops all bytes and rewinds; the counts stay.
    void clear();
    void rewind() { m_readPosition = 0; }
    // Hands every held byte to the other stream in one call.
    void writeTo(OxaStream& other) const;
    // Replaces the content with n bytes read from the other stream.
    void readFrom(OxaStream& other, ULong n);

    void readBytes(void* destination, ULong n) override;
    void writeBytes(const void* source, ULong n) override;
    // Moves the read position, stopping at the end.
    ULong skip(ULong n) override;

    Byte readByte() override;
    UByte readUByte() override;
    Word readWord() override;
    UWord readUWord() override;
    Long readLong() override;
    ULong readULong() override;
    Float32 readFloat32() override;

private:
    // Reads a big-endian number of width bytes straight from the array.
    template <typename T>
    T readFixed(unsigned width);
    [[noreturn]] void failShortRead();

    ULong m_readPosition;
    std::vector<UByte> m_bytes;
};

} // namespace Kst
