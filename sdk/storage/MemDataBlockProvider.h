#pragma once

#include "storage/DataBlockProvider.h"

#include <map>
#include <memory>
#include <string>

namespace Kst {

// Blocks kept in memory by name.
class MemDataBlockProvider : public DataBlockProvider
{
public:
    MemDataBlockProvider();
    ~MemDataBlockProvider() override;

    // Empties an existing block at once.
    std::unique_ptr<DataBlock> openWrite(const std::string& name) override;
    // "*" is the listing; KstException "Resource not found" for a name it does not hold.
    std::unique_ptr<DataBlock> openRead(const std::string& name) override;
    bool deleteDataBlock(const std::string& name) override;
    // Only onto a name that is free.
    bool renameDataBlock(const std::string& oldName, const std::string& newName) override;
    bool hasDataBlock(const std::string& name) override;
    // In text order.
    void listBlocks(std::vector<std::string>& names) override;
    bool listsBlocks() const override;

    void putBlock(const std::string& name, const std::string& bytes);

    // An aborted write of the block over these bytes: gives the name back
    // what it held before (previous), or removes it when it was new. Nothing
    // happens when the name no longer holds these bytes.
    void undoWrite(const std::string& name, const std::shared_ptr<std::string>& bytes,
                   std::unique_ptr<std::string> previous);

private:
    // Shared with the open blocks, so that deleting a name under an open
    // block leaves the block its bytes.
    std::map<std::string, std::shared_ptr<std::string>> m_blocks;
};

} // namespace Kst
