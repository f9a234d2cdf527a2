#include "storage/DataBlock.h"

namespace Kst {

DataBlock::DataBlock() = default;

DataBlock::~DataBlock() = default;

bool DataBlock::close()
{
    if (m_open) {
        m_open = false;
        m_committed = commit();
    }
    return m_committed;
}

void DataBlock::closeQuietly() noexcept
{
    try {
        close();
    } catch (...) {
        // A destructor cannot report a store that failed.
    }
}

void DataBlock::abort()
{
    if (!m_open)
        return;
    m_open = false;
    m_committed = false;
    discard();
}

} // namespace Kst
