/*
 * Prints every value it is given as a line of its own: a type label, a space and the value. The
 * text stream is held by reference, so it must outlive this object, and std::endl flushes it after
 * each line. Its formatting state, such as precision or base, shapes the numbers.
 */
#include "values/OxanetOutputStream.h"

#include "base/Exceptions.h"
#include "values/OxaBlock.h"
#include "values/OxaString.h"

namespace Kst {

OxanetOutputStream::OxanetOutputStream(std::ostream& target)
    : m_target(target)
{
}

OxanetOutputStream::~OxanetOutputStream() = default;

// Throws before the destination is touched, so the caller's buffer keeps its contents.
void OxanetOutputStream::readBytes(void*, ULong)
{
    throw OxaStreamReadException();
}

// Bytes print as numbers, never as characters.
void OxanetOutputStream::writeByte(Byte value)
{
    m_target << "OxaByte " << static_cast<int>(value) << std::endl;
}

void OxanetOutputStream::writeUByte(UByte value)
{
    m_target << "OxaUByte " << static_cast<unsigned>(value) << std::endl;
}

void OxanetOutputStream::writeWord(Word value)
{
    m_target << "OxaWord " << value << std::endl;
}

void OxanetOutputStream::writeUWord(UWord value)
{
    m_target << "OxaUWord " << value << std::endl;
}

void OxanetOutputStream::writeLong(Long value)
{
    m_target << "OxaLong " << value << std::endl;
}

void OxanetOutputStream::writeULong(ULong value)
{
    m_target << "OxaULong " << value << std::endl;
}

void OxanetOutputStream::writeLong64(Long64 value)
{
    m_target << "OxaLong64 " << value << std::endl;
}

void OxanetOutputStream::writeULong64(ULong64 value)
{
    m_target << "OxaULong64 " << value << std::endl;
}

void OxanetOutputStream::writeFloat32(Float32 value)
{
    // The target's precision applies: with the stream default of 6, 0.1234567 prints as 0.123457.
    m_target << "OxaFloat32 " << value << std::endl;
}

void OxanetOutputStream::writeFloat64(Float64 value)
{
    m_target << "OxaFloat64 " << value << std::endl;
}

void OxanetOutputStream::writeString(const OxaString& value)
{
    // The text goes out unescaped, so a line break inside it splits the output line.
    m_target << "OxaString " << static_cast<const std::string&>(value) << std::endl;
}

void OxanetOutputStream::writeBlock(const OxaBlock& value)
{
    // Only the size is shown, with no space before the unit: three bytes print as "OxaBlock
    // 3bytes".
    m_target << "OxaBlock " << value.size() << "bytes" << std::endl;
}

} // namespace Kst
