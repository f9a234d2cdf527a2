/*
 * Buffers one row in a string of its own and hands it to the provider whole. The base class gets
 * no provider, so its notifying and undoing stay off; storeBlock notifies instead.
 */
#include "storage/SQLiteDataBlock.h"

#include "storage/SQLiteDataBlockProvider.h"

namespace KstStorage {

SQLiteDataBlock::SQLiteDataBlock(SQLiteDataBlockProvider& provider, const std::string& name, bool forWriting)
    : MemDataBlock(nullptr, name, std::make_shared<std::string>(), false)
    , m_provider(provider)
{
    if (!forWriting)
        provider.loadBlock(name, bytes());
}

SQLiteDataBlock::~SQLiteDataBlock()
{
    closeQuietly();
}

bool SQLiteDataBlock::write(const char* bytes, Kst::ULong count)
{
    MemDataBlock::write(bytes, count);
    m_dirty = true;
    return true;
}

bool SQLiteDataBlock::flush()
{
    if (!m_dirty)
        return true;
    m_dirty = false;
    return m_provider.storeBlock(getName(), bytes());
}

bool SQLiteDataBlock::commit()
{
    return flush();
}

void SQLiteDataBlock::discard()
{
    // Unflushed bytes go with the buffer; a row that an earlier flush stored stays.
    m_dirty = false;
}

} // namespace KstStorage
