#pragma once

#include "storage/DataBlock.h"

#include <memory>
#include <string>

namespace Kst {

class MemDataBlockProvider;

// A block over bytes in memory that it shares with its store: writes append
// to them at once, and closing a block opened for writing tells the store's
// listeners. Aborting gives the store back what the block replaced.
class MemDataBlock : public DataBlock
{
public:
    // The provider may be none (a listing, a block of bytes of its own).
    MemDataBlock(MemDataBlockProvider* provider, const std::string& name, std::shared_ptr<std::string> bytes,
                 bool dirty);
    ~MemDataBlock() override;

    ULong size() override;
    // KstException "End of block" when nothing is left.
    ULong read(char* buffer, ULong maximum) override;
    bool write(const char* bytes, ULong count) override;
    bool flush() override;

    // What the block replaced when it was opened for writing; none for a new block.
    void keepPrevious(std::unique_ptr<std::string> previous);
    const std::string& getName() const { return m_name; }

protected:
    bool commit() override;
    void discard() override;
    std::string& bytes() { return *m_bytes; }

private:
    ULong m_position = 0;
    MemDataBlockProvider* m_provider;
    std::string m_name;
    std::shared_ptr<std::string> m_bytes;
    bool m_dirty;
    std::unique_ptr<std::string> m_previous;
};

} // namespace Kst
