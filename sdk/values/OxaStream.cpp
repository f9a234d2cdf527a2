/*
 * Encodes numbers, strings and blocks as bytes on top of two virtual calls, readBytes and
 * writeBytes, which subclasses replace with real storage. Numbers travel with the highest byte
 * first, and strings and blocks carry a length in front. The string format depends on getProperty,
 * so both ends must report the same encoding. The shift operators at the end map each C++ type to
 * one of these methods, so the type of a variable decides how many bytes it takes on the stream.
 */
#include "values/OxaStream.h"

#include "base/Exceptions.h"

#include <cstring>

namespace Kst {

namespace {

// Largest step by which readInPieces grows its target.
const ULong ReadPiece = 65536;

// Fetches all bytes in one readBytes call and shifts them in, highest first: 12 34 becomes 0x1234.
// Working by value makes the result independent of the machine's byte order.
template <typename U>
U readBigEndian(OxaStream& stream)
{
    unsigned char bytes[sizeof(U)];
    stream.readBytes(bytes, sizeof(U));
    U value = 0;
    for (unsigned char b : bytes)
        value = static_cast<U>((value << 8) | b);
    return value;
}

// Fills the array from the back, lowest byte first: for 0x1234 bytes[1] gets 34, then bytes[0]
// gets 12. The number goes out in a single writeBytes call.
template <typename U>
void writeBigEndian(OxaStream& stream, U value)
{
    unsigned char bytes[sizeof(U)];
    for (std::size_t i = sizeof(U); i-- > 0;) {
        bytes[i] = static_cast<unsigned char>(value & 0xFF);
        value = static_cast<U>(value >> 8);
    }
    stream.writeBytes(bytes, sizeof(U));
}

} // namespace

OxaStream::OxaStream()
    : m_readCount(0)
    , m_writeCount(0)
{
}

OxaStream::~OxaStream() = default;

// Only counts, leaving the destination untouched. An override that does not call it has to keep
// the count itself.
void OxaStream::readBytes(void*, ULong count)
{
    m_readCount += count;
}

// Only counts; the bytes are not stored anywhere.
void OxaStream::writeBytes(const void*, ULong count)
{
    m_writeCount += count;
}

void OxaStream::flush()
{
}

// Answers for streams without a property header: current format version and UTF-8 strings. Streams
// that have a header override this with its values.
ULong OxaStream::getProperty(ULong id) const
{
    if (id == PropertyFormatVersion)
        return CurrentFormatVersion;
    if (id == PropertyStringEncoding)
        return StringUtf8;
    return PropertyAbsent;
}

// Works on any subclass because it reads and discards one byte at a time. A stream that ends early
// therefore fails with its usual read exception.
ULong OxaStream::skip(ULong count)
{
    for (ULong i = 0; i < count; ++i)
        readByte();
    return count;
}

// Returns the old count, so a caller can set it to 0, measure one section, and then restore the
// total.
ULong OxaStream::setReadCount(ULong count)
{
    const ULong previous = m_readCount;
    m_readCount = count;
    return previous;
}

ULong OxaStream::setWriteCount(ULong count)
{
    const ULong previous = m_writeCount;
    m_writeCount = count;
    return previous;
}

// The signed readers fetch the unsigned pattern and cast it, so the byte FF becomes -1.
Byte OxaStream::readByte()
{
    return static_cast<Byte>(readBigEndian<UByte>(*this));
}
UByte OxaStream::readUByte()
{
    return readBigEndian<UByte>(*this);
}
Word OxaStream::readWord()
{
    return static_cast<Word>(readBigEndian<UWord>(*this));
}
UWord OxaStream::readUWord()
{
    return readBigEndian<UWord>(*this);
}
Long OxaStream::readLong()
{
    return static_cast<Long>(readBigEndian<ULong>(*this));
}
ULong OxaStream::readULong()
{
    return readBigEndian<ULong>(*this);
}
Long64 OxaStream::readLong64()
{
    return static_cast<Long64>(readBigEndian<ULong64>(*this));
}
ULong64 OxaStream::readULong64()
{
    return readBigEndian<ULong64>(*this);
}

// The four bytes are a bit pattern, not an integer to convert: with IEEE 754 floats, 3F 80 00 00
// reads as 1.0.
Float32 OxaStream::readFloat32()
{
    const ULong bits = readBigEndian<ULong>(*this);
    Float32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Works like readFloat32 with eight bytes.
Float64 OxaStream::readFloat64()
{
    const ULong64 bits = readBigEndian<ULong64>(*this);
    Float64 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void OxaStream::writeByte(Byte value)
{
    writeBigEndian<UByte>(*this, static_cast<UByte>(value));
}
void OxaStream::writeUByte(UByte value)
{
    writeBigEndian<UByte>(*this, value);
}
// Casting to unsigned keeps the two's complement pattern, so -2 is sent as FF FE and readWord
// restores it.
void OxaStream::writeWord(Word value)
{
    writeBigEndian<UWord>(*this, static_cast<UWord>(value));
}
void OxaStream::writeUWord(UWord value)
{
    writeBigEndian<UWord>(*this, value);
}
void OxaStream::writeLong(Long value)
{
    writeBigEndian<ULong>(*this, static_cast<ULong>(value));
}
void OxaStream::writeULong(ULong value)
{
    writeBigEndian<ULong>(*this, value);
}
void OxaStream::writeLong64(Long64 value)
{
    writeBigEndian<ULong64>(*this, static_cast<ULong64>(value));
}
void OxaStream::writeULong64(ULong64 value)
{
    writeBigEndian<ULong64>(*this, value);
}

// Copies the bits with memcpy, since reading a float through an integer pointer would break the
// language's aliasing rules.
void OxaStream::writeFloat32(Float32 value)
{
    ULong bits;
    std::memcpy(&bits, &value, sizeof(bits));
    writeULong(bits);
}

void OxaStream::writeFloat64(Float64 value)
{
    ULong64 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    writeULong64(bits);
}

// The count often comes straight from the data, so memory grows only as bytes really arrive:
// 150000 is read as 65536, 65536 and 18928. A wrong length then ends in a read exception rather
// than one huge allocation.
void OxaStream::readInPieces(std::string& target, ULong count)
{
    target.clear();
    while (count > 0) {
        const ULong piece = count < ReadPiece ? count : ReadPiece;
        // Taken before resize, as it marks where the new piece starts.
        const std::size_t at = target.size();
        target.resize(at + piece);
        readBytes(&target[at], piece);
        count -= piece;
    }
}

// Reads one string in the encoding that the stream reports. Each case collects the bytes in a
// local buffer and changes target last, so a read that throws leaves target as it was.
void OxaStream::readString(OxaString& target)
{
    switch (getProperty(PropertyStringEncoding)) {
    case StringUtf8: {
        const ULong count = readULong();
        // Short strings avoid the heap; 255 bytes plus the terminator just fit the buffer.
        if (count <= 255) {
            char buffer[256];
            readBytes(buffer, count);
            buffer[count] = 0;
            target.assign(buffer);
        } else {
            std::string bytes;
            readInPieces(bytes, count);
            // As in the short case, target is assigned from a C string, so the text ends at the
            // first zero byte.
            target.assign(bytes.c_str());
        }
        break;
    }
    case StringUtf16: {
        const UWord count = readUWord();
        // A writer never produces fewer than 2 bytes (the terminator alone).
        if (count < 2)
            throw OxaStreamReadException();
        // The count is in bytes and includes the two-byte terminator: 10 means 4 units and the
        // terminator.
        const UWord units = static_cast<UWord>(count / 2 - 1);
        std::string bytes;
        readInPieces(bytes, static_cast<ULong>(units) * 2);
        // Also consumes the terminator, so the next read starts at the right byte. Anything but
        // zero means the length and the data disagree.
        if (readUWord() != 0)
            throw OxaStreamReadException();
        std::u16string wide(units, u'\0');
        for (UWord i = 0; i < units; ++i) {
            // The high byte comes first, so 00 41 becomes the letter A.
            wide[i] = static_cast<char16_t>((static_cast<unsigned char>(bytes[2 * i]) << 8)
                                            | static_cast<unsigned char>(bytes[2 * i + 1]));
        }
        std::string text;
        utf16ToUtf8(wide.data(), wide.size(), text);
        target.swap(text);
        break;
    }
    case StringRawBytes: {
        const ULong count = readULong();
        std::string bytes;
        readInPieces(bytes, count);
        // Swapping in the counted bytes keeps embedded zeros, unlike the UTF-8 case.
        target.swap(bytes);
        break;
    }
    // An unknown encoding consumes nothing and leaves target unchanged.
    default:
        break;
    }
}

// Counterpart of readString; both must agree on the layout of each encoding. Strings too long for
// their length field are refused before the first byte is written, so the stream stays in step.
void OxaStream::writeString(const OxaString& value)
{
    switch (getProperty(PropertyStringEncoding)) {
    case StringUtf8:
    case StringRawBytes:
        if (value.size() > 0xFFFFFFFFu)
            throw OxaStreamWriteException();
        // The length counts bytes, not characters, and there is no terminator: a single é in UTF-8
        // goes out as 00 00 00 02 C3 A9.
        writeULong(static_cast<ULong>(value.size()));
        writeBytes(value.data(), static_cast<ULong>(value.size()));
        break;
    case StringUtf16: {
        const std::u16string wide = toWideString(value);
        // The byte count 2 x (units + 1) must fit a UWord.
        if (wide.size() > MaxUtf16Units)
            throw OxaStreamWriteException();
        // Two bytes for the count, two for each unit and two for the terminator. AB takes 8 bytes:
        // 00 06 00 41 00 42 00 00.
        const std::size_t size = 2 * wide.size() + 4;
        unsigned char stackBuffer[512];
        std::basic_string<unsigned char> heapBuffer;
        unsigned char* bytes = stackBuffer;
        // The stack buffer is enough for up to 254 units, since 2 x 254 + 4 is 512.
        if (size > sizeof(stackBuffer)) {
            heapBuffer.resize(size);
            bytes = &heapBuffer[0];
        }
        // Covers the units and the terminator but not the count field itself.
        const UWord count = static_cast<UWord>((wide.size() + 1) * 2);
        std::size_t at = 0;
        bytes[at++] = static_cast<unsigned char>(count >> 8);
        bytes[at++] = static_cast<unsigned char>(count & 0xFF);
        for (char16_t unit : wide) {
            bytes[at++] = static_cast<unsigned char>(unit >> 8);
            bytes[at++] = static_cast<unsigned char>(unit & 0xFF);
        }
        bytes[at++] = 0;
        bytes[at++] = 0;
        // Count, text and terminator go out in one call.
        writeBytes(bytes, static_cast<ULong>(at));
        break;
    }
    // Writes nothing, not even a length, which matches what readString consumes in this case.
    default:
        break;
    }
}

// A UWord count limits the allocation to 65535 bytes, so the buffer is sized at once instead of in
// pieces.
void OxaStream::readBlock(OxaBlock& target)
{
    const UWord count = readUWord();
    ByteString bytes(count, 0);
    // Valid for a count of 0 too: bytes[0] of an empty string refers to its terminator.
    readBytes(&bytes[0], count);
    target.swap(bytes);
}

// A ULong count can claim almost 4 GiB, hence the reading in pieces. These arrive in a
// std::string, so the bytes are copied once more into target.
void OxaStream::readBigBlock(OxaBigBlock& target)
{
    const ULong count = readULong();
    std::string bytes;
    readInPieces(bytes, count);
    target.assign(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

void OxaStream::writeBlock(const OxaBlock& value)
{
    // Checked before the length is written, so a refused block leaves no partial record behind.
    if (value.size() > MaxBlockSize)
        throw OxaStreamWriteException();
    writeUWord(static_cast<UWord>(value.size()));
    writeBytes(value.data(), static_cast<ULong>(value.size()));
}

// Same layout as writeBlock but with a four-byte length, so the reader must use readBigBlock.
void OxaStream::writeBigBlock(const OxaBigBlock& value)
{
    if (value.size() > 0xFFFFFFFFu)
        throw OxaStreamWriteException();
    writeULong(static_cast<ULong>(value.size()));
    writeBytes(value.data(), static_cast<ULong>(value.size()));
}

// Reads up to and including the delimiter, which stays at the end of target. Characters gather in
// a local chunk, so target grows by up to 100 at a time. If the stream ends first, the exception
// leaves only the completed chunks in target.
void OxaStream::readUntil(std::string& target, char delimiter)
{
    target.clear();
    char chunk[100];
    std::size_t used = 0;
    for (;;) {
        const char c = static_cast<char>(readUByte());
        chunk[used++] = c;
        if (used == sizeof(chunk)) {
            target.append(chunk, used);
            used = 0;
        }
        if (c == delimiter)
            break;
    }
    // Adds the rest; this is nothing when the delimiter was the chunk's 100th character.
    target.append(chunk, used);
}

// The type tag takes one byte.
OxaStream& operator<<(OxaStream& stream, OxaType value)
{
    stream.writeUByte(static_cast<UByte>(value));
    return stream;
}
OxaStream& operator<<(OxaStream& stream, const OxaPercent& value)
{
    stream.writeFloat64(value.getValue());
    return stream;
}
OxaStream& operator<<(OxaStream& stream, const OxaBigBlock& value)
{
    stream.writeBigBlock(value);
    return stream;
}
OxaStream& operator<<(OxaStream& stream, const OxaBlock& value)
{
    stream.writeBlock(value);
    return stream;
}
// Only the code is sent, as four bytes; the reader has to know that an OxaError follows.
OxaStream& operator<<(OxaStream& stream, const OxaError& value)
{
    stream.writeULong(value.getValue());
    return stream;
}
OxaStream& operator<<(OxaStream& stream, const OxaUnits& value)
{
    stream.writeFloat64(value.getValue());
    return stream;
}
OxaStream& operator<<(OxaStream& stream, const OxaString& value)
{
    stream.writeString(value);
    return stream;
}
OxaStream& operator<<(OxaStream& stream, signed char value)
{
    stream.writeByte(value);
    return stream;
}
// Sent as exactly 1 or 0, whatever the bool looks like in memory.
OxaStream& operator<<(OxaStream& stream, bool value)
{
    stream.writeUByte(value ? 1 : 0);
    return stream;
}
OxaStream& operator<<(OxaStream& stream, double value)
{
    stream.writeFloat64(value);
    return stream;
}
OxaStream& operator<<(OxaStream& stream, float value)
{
    stream.writeFloat32(value);
    return stream;
}
OxaStream& operator<<(OxaStream& stream, unsigned char value)
{
    stream.writeUByte(value);
    return stream;
}
// Four bytes, against two for short and eight for long long. Changing the declared type of a
// streamed variable thus changes the data format.
OxaStream& operator<<(OxaStream& stream, int value)
{
    stream.writeLong(value);
    return stream;
}
OxaStream& operator<<(OxaStream& stream, unsigned int value)
{
    stream.writeULong(value);
    return stream;
}
OxaStream& operator<<(OxaStream& stream, short value)
{
    stream.writeWord(value);
    return stream;
}
OxaStream& operator<<(OxaStream& stream, unsigned short value)
{
    stream.writeUWord(value);
    return stream;
}
OxaStream& operator<<(OxaStream& stream, long long value)
{
    stream.writeLong64(value);
    return stream;
}
OxaStream& operator<<(OxaStream& stream, unsigned long long value)
{
    stream.writeULong64(value);
    return stream;
}

// The extractions read the same widths as the insertions above write, and no type information is
// added. A reader must therefore use the same types in the same order as the writer.
OxaStream& operator>>(OxaStream& stream, OxaType& value)
{
    value = static_cast<OxaType>(stream.readUByte());
    return stream;
}
OxaStream& operator>>(OxaStream& stream, OxaPercent& value)
{
    value = OxaPercent(stream.readFloat64());
    return stream;
}
OxaStream& operator>>(OxaStream& stream, OxaBigBlock& value)
{
    stream.readBigBlock(value);
    return stream;
}
OxaStream& operator>>(OxaStream& stream, OxaBlock& value)
{
    stream.readBlock(value);
    return stream;
}
OxaStream& operator>>(OxaStream& stream, OxaError& value)
{
    value = OxaError(stream.readULong());
    return stream;
}
OxaStream& operator>>(OxaStream& stream, OxaUnits& value)
{
    value = OxaUnits(stream.readFloat64());
    return stream;
}
OxaStream& operator>>(OxaStream& stream, OxaString& value)
{
    stream.readString(value);
    return stream;
}
OxaStream& operator>>(OxaStream& stream, signed char& value)
{
    value = stream.readByte();
    return stream;
}
// Any nonzero byte counts as true.
OxaStream& operator>>(OxaStream& stream, bool& value)
{
    value = stream.readUByte() != 0;
    return stream;
}
OxaStream& operator>>(OxaStream& stream, double& value)
{
    value = stream.readFloat64();
    return stream;
}
OxaStream& operator>>(OxaStream& stream, float& value)
{
    value = stream.readFloat32();
    return stream;
}
OxaStream& operator>>(OxaStream& stream, unsigned char& value)
{
    value = stream.readUByte();
    return stream;
}
// As with the other number extractions, the value is assigned after the read has succeeded, so an
// exception leaves the variable unchanged.
OxaStream& operator>>(OxaStream& stream, int& value)
{
    value = stream.readLong();
    return stream;
}
OxaStream& operator>>(OxaStream& stream, unsigned int& value)
{
    value = stream.readULong();
    return stream;
}
OxaStream& operator>>(OxaStream& stream, short& value)
{
    value = stream.readWord();
    return stream;
}
OxaStream& operator>>(OxaStream& stream, unsigned short& value)
{
    value = stream.readUWord();
    return stream;
}
OxaStream& operator>>(OxaStream& stream, long long& value)
{
    value = stream.readLong64();
    return stream;
}
OxaStream& operator>>(OxaStream& stream, unsigned long long& value)
{
    value = stream.readULong64();
    return stream;
}

} // namespace Kst
