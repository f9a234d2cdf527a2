#pragma once

#include "storage/MemDataBlock.h"

#include <string>

namespace KstStorage {

class SQLiteDataBlockProvider;

// One row of the table Blocks as a block in memory: loaded when opened for
// reading, stored by flush or close when something was written.
class SQLiteDataBlock : public Kst::MemDataBlock
{
public:
    // For writing the block starts empty, so that what is written replaces the row.
    SQLiteDataBlock(SQLiteDataBlockProvider& provider, const std::string& name, bool forWriting);
    ~SQLiteDataBlock() override;

    bool write(const char* bytes, Kst::ULong count) override;
    bool flush() override;

protected:
    bool commit() override;
    void discard() override;

private:
    SQLiteDataBlockProvider& m_provider;
    bool m_dirty = false;
};

} // namespace KstStorage
