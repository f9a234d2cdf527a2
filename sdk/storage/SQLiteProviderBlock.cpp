/*
 * Passes a whole database through one temporary file. For reading, the constructor has the
 * provider copy a snapshot there and read serves its bytes. For writing, write fills the file and
 * flush closes it and hands it to the provider. commit flushes and then ends the block, discard
 * aborts it; both delete the file and free the provider for another whole-database block.
 */
#include "storage/SQLiteProviderBlock.h"

#include "storage/FileDataBlock.h"
#include "storage/SQLiteDataBlockProvider.h"

#include <cstdio>

namespace KstStorage {

SQLiteProviderBlock::SQLiteProviderBlock(SQLiteDataBlockProvider& provider, bool forWriting)
    : m_temporaryPath(provider.getPath() + ".tmp")
    , m_provider(provider)
    , m_forWriting(forWriting)
{
    std::remove(m_temporaryPath.c_str());
    if (!forWriting)
        provider.copyDatabaseTo(m_temporaryPath);
    m_file = std::make_unique<Kst::FileDataBlock>(nullptr, std::string(), m_temporaryPath, forWriting);
}

SQLiteProviderBlock::~SQLiteProviderBlock()
{
    // Called here because from the base destructor virtual calls would no longer reach this
    // class's overrides.
    closeQuietly();
}

Kst::ULong SQLiteProviderBlock::size()
{
    return m_file ? m_file->size() : 0;
}

Kst::ULong SQLiteProviderBlock::read(char* buffer, Kst::ULong maximum)
{
    return m_file ? m_file->read(buffer, maximum) : 0;
}

bool SQLiteProviderBlock::write(const char* bytes, Kst::ULong count)
{
    return m_file && m_file->write(bytes, count);
}

bool SQLiteProviderBlock::flush()
{
    if (!m_file)
        return m_flushed;
    // The file is closed before the provider takes it by path, and the emptied pointer makes later
    // calls return the stored result.
    const bool written = m_file->close();
    m_file.reset();
    m_flushed = !m_forWriting || (written && m_provider.replaceDatabaseFrom(m_temporaryPath));
    return m_flushed;
}

bool SQLiteProviderBlock::commit()
{
    const bool committed = flush();
    end();
    return committed;
}

void SQLiteProviderBlock::discard()
{
    if (m_file)
        m_file->abort();
    m_file.reset();
    end();
}

void SQLiteProviderBlock::end()
{
    std::remove(m_temporaryPath.c_str());
    m_provider.releaseWholeBlock();
}

} // namespace KstStorage
