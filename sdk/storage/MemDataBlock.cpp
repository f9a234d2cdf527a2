/*
 * Reads and appends to a string shared with the store, so other blocks over the same string see a
 * write at once. Closing therefore moves no data: commit only notifies, and discard asks the store
 * to undo.
 */
#include "storage/MemDataBlock.h"

#include "base/Exceptions.h"
#include "storage/MemDataBlockProvider.h"

#include <algorithm>
#include <cstring>

namespace Kst {

MemDataBlock::MemDataBlock(MemDataBlockProvider* provider, const std::string& name, std::shared_ptr<std::string> bytes,
                           bool dirty)
    : m_provider(provider)
    , m_name(name)
    , m_bytes(std::move(bytes))
    , m_dirty(dirty)
{
}

MemDataBlock::~MemDataBlock()
{
    closeQuietly();
}

ULong MemDataBlock::size()
{
    return static_cast<ULong>(m_bytes->size());
}

ULong MemDataBlock::read(char* buffer, ULong maximum)
{
    // The bytes may have shrunk since the last read through another block.
    const std::size_t left = m_position < m_bytes->size() ? m_bytes->size() - m_position : 0;
    // With 10 bytes, position 8 and maximum 4, 2 bytes are copied; the next call finds none left
    // and throws.
    const ULong count = static_cast<ULong>(std::min<std::size_t>(maximum, left));
    if (count == 0)
        throw KstException("End of block");
    std::memcpy(buffer, m_bytes->data() + m_position, count);
    m_position += count;
    return count;
}

bool MemDataBlock::write(const char* bytes, ULong count)
{
    m_bytes->append(bytes, count);
    return true;
}

bool MemDataBlock::flush()
{
    return true;
}

void MemDataBlock::keepPrevious(std::unique_ptr<std::string> previous)
{
    m_previous = std::move(previous);
}

bool MemDataBlock::commit()
{
    // m_dirty comes from the constructor, not from write, so a block opened for writing notifies
    // even when nothing was written.
    if (m_dirty && m_provider)
        m_provider->notifyChanged(m_name);
    return true;
}

void MemDataBlock::discard()
{
    if (m_dirty && m_provider)
        m_provider->undoWrite(m_name, m_bytes, std::move(m_previous));
}

} // namespace Kst
