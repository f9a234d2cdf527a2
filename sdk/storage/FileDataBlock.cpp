/*
 * Reads a file through a stream, or writes one by way of a part file beside it. Written bytes
 * collect in the part file; commit closes it, renames it over the target and only then notifies
 * the provider, while discard deletes it.
 */
#include "storage/FileDataBlock.h"

#include "base/Exceptions.h"
#include "storage/DataBlockProvider.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace Kst {

namespace {

// Two writers of one block never share a part file.
std::string partPathOf(const std::string& path)
{
    // Shared by the whole process and atomic: if the first two writers both want "a.txt", they get
    // "a.txt.1.part" and "a.txt.2.part".
    static std::atomic<unsigned> counter{0};
    return path + "." + std::to_string(++counter) + ".part";
}

} // namespace

FileDataBlock::FileDataBlock(DataBlockProvider* provider, const std::string& name, const std::string& path,
                             bool forWriting)
    : m_provider(provider)
    , m_name(name)
    , m_path(path)
    , m_forWriting(forWriting)
{
    if (forWriting) {
        m_partPath = partPathOf(path);
        m_out.open(m_partPath, std::ios::out | std::ios::binary | std::ios::trunc);
    } else {
        std::error_code error;
        // On some platforms a directory opens as a stream too, so anything but a regular file
        // leaves m_in closed.
        if (std::filesystem::is_regular_file(path, error))
            m_in.open(path, std::ios::in | std::ios::binary);
    }
}

FileDataBlock::~FileDataBlock()
{
    // Once the base destructor runs, this class's overrides and streams are gone, so the closing
    // has to happen here.
    closeQuietly();
}

ULong FileDataBlock::size()
{
    if (m_forWriting)
        return m_written;
    if (!m_in.is_open())
        return 0;
    // tellg gives -1 on a failed stream, so old error bits go first. The position is put back at
    // the end, which lets size be asked between two reads.
    m_in.clear();
    const std::streampos position = m_in.tellg();
    m_in.seekg(0, std::ios::beg);
    const std::streampos start = m_in.tellg();
    m_in.seekg(0, std::ios::end);
    const std::streampos end = m_in.tellg();
    m_in.seekg(position);
    return static_cast<ULong>(end - start);
}

ULong FileDataBlock::read(char* buffer, ULong maximum)
{
    if (m_forWriting || !m_in.is_open())
        throw KstException("End of block");
    m_in.read(buffer, maximum);
    const ULong count = static_cast<ULong>(m_in.gcount());
    // A read that meets the end sets eof and fail; with both cleared, the next call simply gets 0
    // bytes.
    if (m_in.eof())
        m_in.clear();
    return count;
}

bool FileDataBlock::write(const char* bytes, ULong count)
{
    if (!m_out.is_open() || !m_out.good())
        return false;
    m_out.write(bytes, count);
    if (!m_out.good())
        return false;
    m_written += count;
    return true;
}

bool FileDataBlock::flush()
{
    if (!m_forWriting)
        return true;
    m_out.flush();
    return m_out.is_open() && m_out.good();
}

bool FileDataBlock::commit()
{
    if (!m_forWriting) {
        m_in.close();
        return true;
    }
    const bool written = m_out.is_open() && m_out.good();
    m_out.close();
    // close writes out what is still buffered and can fail itself, hence the second look at the
    // stream. The rename comes last, so an incomplete part file never replaces the target.
    if (!written || m_out.fail() || std::rename(m_partPath.c_str(), m_path.c_str()) != 0) {
        std::remove(m_partPath.c_str());
        return false;
    }
    if (m_provider)
        m_provider->notifyChanged(m_name);
    return true;
}

void FileDataBlock::discard()
{
    if (!m_forWriting) {
        m_in.close();
        return;
    }
    m_out.close();
    std::remove(m_partPath.c_str());
}

} // namespace Kst
