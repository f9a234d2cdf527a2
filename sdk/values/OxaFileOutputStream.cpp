/*
 * Writes a binary file that begins with a property header. The constructor empties the file and
 * writes the header through this same stream, so the caller's data follows it. File errors surface
 * as OxaStreamWriteException, and reading is refused. Call close at the end to learn whether the
 * buffered bytes reached the file, since the destructor reports nothing.
 */
#include "values/OxaFileOutputStream.h"

#include "base/Exceptions.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace Kst {

namespace {

// Prefers the system's reason to the library's text. The caller must set errno to 0 before the
// file operation, or an older error would be described.
const char* describe(const std::ios_base::failure& failure)
{
    return errno != 0 ? std::strerror(errno) : failure.what();
}

} // namespace

OxaFileOutputStream::OxaFileOutputStream(const std::string& path, const OxaStreamProperties::PropertyMap& properties)
    : m_properties(properties)
{
    m_file.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    try {
        errno = 0;
        m_file.open(path, std::ios_base::out | std::ios_base::trunc | std::ios_base::binary);
    } catch (const std::ios_base::failure& failure) {
        std::cout << "Can't open file for output " << path << " " << describe(failure) << std::endl;
        throw OxaStreamWriteException();
    }
    // Needs the open file, and must precede any other write so that the header comes first.
    m_properties.write(*this);
}

OxaFileOutputStream::~OxaFileOutputStream()
{
    try {
        m_file.exceptions(std::ios_base::goodbit);
        // Skipped after an explicit close; otherwise this closes the file and drops any error.
        if (m_file.is_open())
            m_file.close();
    } catch (...) {
    }
}

void OxaFileOutputStream::readBytes(void*, ULong)
{
    throw OxaStreamReadException();
}

void OxaFileOutputStream::writeBytes(const void* source, ULong n)
{
    if (n == 0)
        return;
    try {
        m_file.write(static_cast<const char*>(source), static_cast<std::streamsize>(n));
    } catch (const std::ios_base::failure&) {
        throw OxaStreamWriteException();
    }
    // Counts bytes accepted by the file buffer; they may still fail to be stored at flush or
    // close.
    setWriteCount(getWriteCount() + n);
}

void OxaFileOutputStream::flush()
{
    try {
        m_file.flush();
    } catch (const std::ios_base::failure&) {
        throw OxaStreamWriteException();
    }
}

ULong OxaFileOutputStream::getProperty(ULong id) const
{
    return m_properties.getProperty(id);
}

void OxaFileOutputStream::close()
{
    try {
        errno = 0;
        // Closing a file that is not open sets failbit, so a second call to close throws as well.
        m_file.close();
    } catch (const std::ios_base::failure& failure) {
        std::cout << "Can't close file " << describe(failure) << std::endl;
        throw OxaStreamWriteException();
    }
}

} // namespace Kst
