#pragma once

#include "storage/DataBlock.h"

#include <fstream>
#include <string>

namespace Kst {

class DataBlockProvider;

// A block in a file. Written bytes go to a file of their own next to it,
// which replaces the block's file only when the block is closed, so an
// aborted or failed write leaves the old file as it was.
class FileDataBlock : public DataBlock
{
public:
    // The provider may be none. A file that cannot be opened gives a block
    // of size 0 that cannot be read.
    FileDataBlock(DataBlockProvider* provider, const std::string& name, const std::string& path, bool forWriting);
    ~FileDataBlock() override;

    ULong size() override;
    // 0 at the end of the file; KstException "End of block" when nothing is open for reading.
    ULong read(char* buffer, ULong maximum) override;
    bool write(const char* bytes, ULong count) override;
    bool flush() override;

protected:
    bool commit() override;
    void discard() override;

private:
    DataBlockProvider* m_provider;
    std::string m_name;
    std::string m_path;
    std::string m_partPath;
    std::ifstream m_in;
    std::ofstream m_out;
    bool m_forWriting;
    ULong m_written = 0;
};

} // namespace Kst
