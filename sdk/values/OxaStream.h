#pragma once

#include "values/OxaBigBlock.h"
#include "values/OxaBlock.h"
#include "values/OxaError.h"
#include "values/OxaPercent.h"
#include "values/OxaString.h"
#include "values/OxaType.h"
#include "values/OxaUnits.h"

#include <string>

namespace Kst {

// Big-endian typed stream. Concrete streams supply the byte transfer, the
// flush and the property lookup; every typed reader and writer is built on
// those and keeps the one byte layout.
class OxaStream
{
public:
    // Property ids and answers of getProperty.
    static constexpr ULong PropertyFormatVersion = 0;
    static constexpr ULong PropertyStringEncoding = 1;
    static constexpr ULong CurrentFormatVersion = 11;
    static constexpr ULong PropertyAbsent = 0xFFFFFFFFu;

    // String encodings (property 1).
    static constexpr ULong StringUtf8 = 0;
    static constexpr ULong StringUtf16 = 1;
    static constexpr ULong StringRawBytes = 2;

    // Largest values whose count fits its field.
    static constexpr ULong MaxBlockSize = 65535;
    static constexpr ULong MaxUtf16Units = 32766;

    OxaStream();
    OxaStream(const OxaStream&) = delete;
    OxaStream& operator=(const OxaStream&) = delete;

    // The base moves no data; it only counts.
    virtual void readBytes(void* destination, ULong count);
    virtual void writeBytes(const void* source, ULong count);
    virtual void flush();
    virtual ULong getProperty(ULong id) const;
    virtual ULong skip(ULong count);
    virtual ~OxaStream();

    virtual Byte readByte();
    virtual UByte readUByte();
    virtual Word readWord();
    virtual UWord readUWord();
    virtual Long readLong();
    virtual ULong readULong();
    virtual Long64 readLong64();
    virtual ULong64 readULong64();
    virtual Float32 readFloat32();
    virtual Float64 readFloat64();
    virtual void readString(OxaString& target);
    virtual void readBlock(OxaBlock& target);
    virtual void readBigBlock(OxaBigBlock& target);

    virtual void writeByte(Byte value);
    virtual void writeUByte(UByte value);
    virtual void writeWord(Word value);
    virtual void writeUWord(UWord value);
    virtual void writeLong(Long value);
    virtual void writeULong(ULong value);
    virtual void writeLong64(Long64 value);
    virtual void writeULong64(ULong64 value);
    virtual void writeFloat32(Float32 value);
    virtual void writeFloat64(Float64 value);
    // Throws OxaStreamWriteException, writing nothing, when the text does not
    // fit the count field of the stream's string encoding.
    virtual void writeString(const OxaString& value);
    // Throws OxaStreamWriteException, writing nothing, above MaxBlockSize bytes.
    virtual void writeBlock(const OxaBlock& value);
    virtual void writeBigBlock(const OxaBigBlock& value);

    // Reads up to and including the delimiter.
    virtual void readUntil(std::string& target, char delimiter);

    ULong getReadCount() const { return m_readCount; }
    ULong getWriteCount() const { return m_writeCount; }
    ULong setReadCount(ULong count);
    ULong setWriteCount(ULong count);

private:
    // Reads count bytes in bounded pieces so a corrupt count cannot make us
    // allocate more than the stream actually delivers.
    void readInPieces(std::string& target, ULong count);

    ULong m_readCount;
    ULong m_writeCount;
};

OxaStream& operator<<(OxaStream& stream, OxaType value);
OxaStream& operator<<(OxaStream& stream, const OxaPercent& value);
OxaStream& operator<<(OxaStream& stream, const OxaBigBlock& value);
OxaStream& operator<<(OxaStream& stream, const OxaBlock& value);
OxaStream& operator<<(OxaStream& stream, const OxaError& value);
OxaStream& operator<<(OxaStream& stream, const OxaUnits& value);
OxaStream& operator<<(OxaStream& stream, const OxaString& value);
OxaStream& operator<<(OxaStream& stream, signed char value);
OxaStream& operator<<(OxaStream& stream, bool value);
OxaStream& operator<<(OxaStream& stream, double value);
OxaStream& operator<<(OxaStream& stream, float value);
OxaStream& operator<<(OxaStream& stream, unsigned char value);
OxaStream& operator<<(OxaStream& stream, int value);
OxaStream& operator<<(OxaStream& stream, unsigned int value);
OxaStream& operator<<(OxaStream& stream, short value);
OxaStream& operator<<(OxaStream& stream, unsigned short value);
OxaStream& operator<<(OxaStream& stream, long long value);
OxaStream& operator<<(OxaStream& stream, unsigned long long value);
// A literal would otherwise become a bool; write an OxaString instead.
OxaStream& operator<<(OxaStream& stream, const char* value) = delete;

OxaStream& operator>>(OxaStream& stream, OxaType& value);
OxaStream& operator>>(OxaStream& stream, OxaPercent& value);
OxaStream& operator>>(OxaStream& stream, OxaBigBlock& value);
OxaStream& operator>>(OxaStream& stream, OxaBlock& value);
OxaStream& operator>>(OxaStream& stream, OxaError& value);
OxaStream& operator>>(OxaStream& stream, OxaUnits& value);
OxaStream& operator>>(OxaStream& stream, OxaString& value);
OxaStream& operator>>(OxaStream& stream, signed char& value);
OxaStream& operator>>(OxaStream& stream, bool& value);
OxaStream& operator>>(OxaStream& stream, double& value);
OxaStream& operator>>(OxaStream& stream, float& value);
OxaStream& operator>>(OxaStream& stream, unsigned char& value);
OxaStream& operator>>(OxaStream& stream, int& value);
OxaStream& operator>>(OxaStream& stream, unsigned int& value);
OxaStream& operator>>(OxaStream& stream, short& value);
OxaStream& operator>>(OxaStream& stream, unsigned short& value);
OxaStream& operator>>(OxaStream& stream, long long& value);
OxaStream& operator>>(OxaStream& stream, unsigned long long& value);

} // namespace Kst
