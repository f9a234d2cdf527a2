/*
 * Keeps each block as a shared string in a map and lends that string to the blocks it opens. A
 * write changes the stored string directly, so openWrite sets the old content aside in the block,
 * and undoWrite brings it back if the write is aborted.
 */
#include "storage/MemDataBlockProvider.h"

#include "base/Exceptions.h"
#include "storage/MemDataBlock.h"

namespace Kst {

MemDataBlockProvider::MemDataBlockProvider()
    : DataBlockProvider(DefaultWriteLimit)
{
}

MemDataBlockProvider::~MemDataBlockProvider() = default;

std::unique_ptr<DataBlock> MemDataBlockProvider::openWrite(const std::string& name)
{
    if (isBusy() || name.empty())
        return nullptr;
    // For a new name, operator[] adds an entry with a null pointer, which is how new and existing
    // blocks are told apart below.
    std::shared_ptr<std::string>& bytes = m_blocks[name];
    std::unique_ptr<std::string> previous;
    if (bytes) {
        previous = std::make_unique<std::string>();
        // The content is swapped out while the string object stays, so blocks already open on this
        // name see it emptied too, and nothing is copied.
        previous->swap(*bytes);
    } else {
        bytes = std::make_shared<std::string>();
    }
    auto block = std::make_unique<MemDataBlock>(this, name, bytes, true);
    block->keepPrevious(std::move(previous));
    return block;
}

std::unique_ptr<DataBlock> MemDataBlockProvider::openRead(const std::string& name)
{
    if (isBusy() || name.empty())
        return nullptr;
    if (name == "*")
        return openList();
    const auto found = m_blocks.find(name);
    if (found == m_blocks.end())
        throw KstException("Resource not found");
    return std::make_unique<MemDataBlock>(this, name, found->second, false);
}

bool MemDataBlockProvider::deleteDataBlock(const std::string& name)
{
    if (isBusy() || m_blocks.erase(name) == 0)
        return false;
    notifyDeleted(name);
    return true;
}

bool MemDataBlockProvider::renameDataBlock(const std::string& oldName, const std::string& newName)
{
    if (isBusy())
        return false;
    const auto found = m_blocks.find(oldName);
    if (found == m_blocks.end() || newName.empty() || m_blocks.count(newName) != 0)
        return false;
    // Inserting into a std::map invalidates no iterators, so found can still be erased afterwards.
    m_blocks.emplace(newName, std::move(found->second));
    m_blocks.erase(found);
    notifyRenamed(oldName, newName);
    return true;
}

bool MemDataBlockProvider::hasDataBlock(const std::string& name)
{
    return m_blocks.count(name) != 0;
}

void MemDataBlockProvider::listBlocks(std::vector<std::string>& names)
{
    names.clear();
    for (const auto& entry : m_blocks)
        names.push_back(entry.first);
}

bool MemDataBlockProvider::listsBlocks() const
{
    return true;
}

void MemDataBlockProvider::putBlock(const std::string& name, const std::string& bytes)
{
    // Puts a new string under the name, so open blocks keep the old one. Listeners are not told,
    // and the busy flag is not looked at.
    m_blocks[name] = std::make_shared<std::string>(bytes);
}

void MemDataBlockProvider::undoWrite(const std::string& name, const std::shared_ptr<std::string>& bytes,
                                     std::unique_ptr<std::string> previous)
{
    const auto found = m_blocks.find(name);
    // The pointers are compared, not the contents: after a delete or a putBlock under the open
    // block, the name no longer belongs to this write and is left alone.
    if (found == m_blocks.end() || found->second != bytes)
        return;
    if (previous)
        bytes->swap(*previous);
    else
        m_blocks.erase(found);
}

} // namespace Kst
