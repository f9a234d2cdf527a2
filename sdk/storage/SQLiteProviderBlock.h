#pragma once

#include "storage/DataBlock.h"

#include <memory>
#include <string>

namespace Kst {
class FileDataBlock;
}

namespace KstStorage {

class SQLiteDataBlockProvider;

// The whole database of an SQLite provider as one block, through the file
// of the database path followed by ".tmp": read out of a snapshot copied
// there, or written there and checked before it replaces the live database.
class SQLiteProviderBlock : public Kst::DataBlock
{
public:
    SQLiteProviderBlock(SQLiteDataBlockProvider& provider, bool forWriting);
    ~SQLiteProviderBlock() override;

    Kst::ULong size() override;
    Kst::ULong read(char* buffer, Kst::ULong maximum) override;
    bool write(const char* bytes, Kst::ULong count) override;
    // Ends the file; a written database then replaces the live one. Later
    // calls answer the same without doing it again.
    bool flush() override;

protected:
    bool commit() override;
    void discard() override;

private:
    void end();

    std::string m_temporaryPath;
    SQLiteDataBlockProvider& m_provider;
    std::unique_ptr<Kst::FileDataBlock> m_file;
    bool m_forWriting;
    bool m_flushed = false;
};

} // namespace KstStorage
