#pragma once

#include "storage/DataBlockProvider.h"

#include <string>

namespace Kst {

// Blocks kept as files in one folder, the block name being the file name.
// A name whose file would lie outside the folder (after resolving "..",
// links and the like) is refused: nothing is opened, deleted or renamed.
class FileDataBlockProvider : public DataBlockProvider
{
public:
    explicit FileDataBlockProvider(const std::string& folder);
    ~FileDataBlockProvider() override;

    // "*" is the listing, which is empty.
    std::unique_ptr<DataBlock> openWrite(const std::string& name) override;
    // A missing file gives a block of size 0.
    std::unique_ptr<DataBlock> openRead(const std::string& name) override;
    bool deleteDataBlock(const std::string& name) override;
    // Only onto a name that is free.
    bool renameDataBlock(const std::string& oldName, const std::string& newName) override;
    bool hasDataBlock(const std::string& name) override;
    void listBlocks(std::vector<std::string>& names) override;

    // The block's file: the folder, a "/" unless the folder is empty or ends
    // in a separator, then the name. False when the name is refused.
    bool getBlockPath(const std::string& name, std::string& path) const;

private:
    std::string m_folder;
};

} // namespace Kst
