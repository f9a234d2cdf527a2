#pragma once

#include "values/OxaType.h"

namespace Kst {

// A named byte block opened from a provider: read or written, then closed,
// which commits it, or aborted, which throws away what was written. A block
// deleted while still open is closed.
class DataBlock
{
public:
    DataBlock();
    DataBlock(const DataBlock&) = delete;
    DataBlock& operator=(const DataBlock&) = delete;
    virtual ~DataBlock();

    virtual ULong size() = 0;
    // Copies up to maximum bytes and answers how many.
    virtual ULong read(char* buffer, ULong maximum) = 0;
    virtual bool write(const char* bytes, ULong count) = 0;
    // Commits what was written so far, where the store can; false when it refused.
    virtual bool flush() = 0;

    // Commits and ends the block; false when the store refused it, in which
    // case no listener hears of it. Later calls answer the same.
    bool close();
    // Ends the block without committing anything written through it.
    void abort();
    bool isOpen() const { return m_open; }

protected:
    // Every class's destructor calls this first, while the block is still whole.
    void closeQuietly() noexcept;
    virtual bool commit() = 0;
    virtual void discard() = 0;

private:
    bool m_open = true;
    bool m_committed = false;
};

} // namespace Kst
