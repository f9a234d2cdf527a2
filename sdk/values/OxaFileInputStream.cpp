/*
 * Reads a binary file that begins with a property header. The constructor opens the file and reads
 * the header through this same stream, so later reads start behind it and getProperty can answer
 * from it. File errors surface as OxaStreamReadException, and writing is refused.
 */
#include "values/OxaFileInputStream.h"

#include "base/Exceptions.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace Kst {

OxaFileInputStream::OxaFileInputStream(const std::string& path)
{
    m_file.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    try {
        // Cleared first, so that a value left by some earlier call is not reported as the reason.
        errno = 0;
        m_file.open(path, std::ios_base::in | std::ios_base::binary);
    } catch (const std::ios_base::failure& failure) {
        const char* description = errno != 0 ? std::strerror(errno) : failure.what();
        std::cout << "Can't open file for input " << path << " " << description << std::endl;
        throw OxaStreamReadException();
    }
    // Must come after the open, because the header is taken from the file itself.
    m_properties.read(*this);
}

OxaFileInputStream::~OxaFileInputStream()
{
    try {
        // With the exception mask cleared, a failing close only sets state bits.
        m_file.exceptions(std::ios_base::goodbit);
        m_file.close();
    } catch (...) {
    }
}

void OxaFileInputStream::readBytes(void* destination, ULong n)
{
    // A zero-length read at the end of the file must not trip the stream's failure bits.
    if (n == 0)
        return;
    try {
        m_file.read(static_cast<char*>(destination), static_cast<std::streamsize>(n));
    } catch (const std::ios_base::failure&) {
        throw OxaStreamReadException();
    }
    // Reached only after a complete read; a failed one leaves the count as it was.
    setReadCount(getReadCount() + n);
}

void OxaFileInputStream::writeBytes(const void*, ULong)
{
    throw OxaStreamWriteException();
}

void OxaFileInputStream::flush()
{
}

ULong OxaFileInputStream::getProperty(ULong id) const
{
    return m_properties.getProperty(id);
}

} // namespace Kst
