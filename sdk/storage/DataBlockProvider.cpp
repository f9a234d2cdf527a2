/*
 * Gives block stores their common services: whole-block reads and writes on top of openRead() and
 * openWrite(), a text listing of block names, and the passing of storage events to listeners.
 */
#include "storage/DataBlockProvider.h"

#include "net/StorageListener.h"
#include "storage/MemDataBlock.h"

#include <algorithm>
#include <limits>

namespace Kst {

DataBlockProvider::DataBlockProvider()
    : DataBlockProvider(std::numeric_limits<ULong>::max())
{
}

DataBlockProvider::DataBlockProvider(ULong writeLimit)
    : m_writeLimit(writeLimit)
{
}

DataBlockProvider::~DataBlockProvider() = default;

bool DataBlockProvider::listsBlocks() const
{
    return false;
}

std::unique_ptr<DataBlock> DataBlockProvider::openList()
{
    std::vector<std::string> names;
    listBlocks(names);
    // A fresh listing each time: a block over an earlier one keeps its bytes.
    m_listing = std::make_shared<std::string>();
    // Each name ends in a newline: blocks a and b give four bytes, and no blocks give an empty
    // listing.
    for (const std::string& name : names) {
        *m_listing += name;
        *m_listing += '\n';
    }
    return std::make_unique<MemDataBlock>(nullptr, std::string(), m_listing, false);
}

bool DataBlockProvider::setBusy()
{
    // Only the call that turns the flag on gets true; later ones get false while it stays set.
    if (m_busy)
        return false;
    m_busy = true;
    return true;
}

void DataBlockProvider::addListener(StorageListener* listener)
{
    // Removing first keeps a listener in the list once, so it hears each event once; adding it
    // again moves it to the end.
    removeListener(listener);
    m_listeners.push_back(listener);
}

void DataBlockProvider::removeListener(StorageListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

template <class Call>
void DataBlockProvider::notifyAll(Call call)
{
    // A listener may remove itself while it is told.
    const std::vector<StorageListener*> listeners(m_listeners);
    // The copy still holds a listener that another one removes meanwhile, so that listener must
    // stay alive until the loop ends.
    for (StorageListener* listener : listeners)
        call(*listener);
}

void DataBlockProvider::notifyReloaded()
{
    notifyAll([](StorageListener& listener) { listener.storageReloaded(); });
}

void DataBlockProvider::notifyChanged(const std::string& name)
{
    notifyAll([&](StorageListener& listener) { listener.blockChanged(name); });
}

void DataBlockProvider::notifyRenamed(const std::string& oldName, const std::string& newName)
{
    notifyAll([&](StorageListener& listener) { listener.blockRenamed(oldName, newName); });
}

void DataBlockProvider::notifyDeleted(const std::string& name)
{
    notifyAll([&](StorageListener& listener) { listener.blockDeleted(name); });
}

bool DataBlockProvider::readBlock(const std::string& name, std::string& bytes)
{
    if (!hasDataBlock(name))
        return false;
    std::unique_ptr<DataBlock> block = openRead(name);
    if (!block)
        return false;
    const ULong size = block->size();
    // An empty block is answered like an absent one, with bytes left unchanged.
    if (size == 0)
        return false;
    bytes.resize(size);
    // Cuts the buffer to what was really read: if size is 100 and read() answers 60, 60 bytes
    // remain.
    bytes.resize(block->read(&bytes[0], size));
    return true;
}

bool DataBlockProvider::writeBlock(const std::string& name, const std::string& bytes)
{
    std::unique_ptr<DataBlock> block = openWrite(name);
    if (!block)
        return false;
    if (!block->write(bytes.data(), static_cast<ULong>(bytes.size()))) {
        // Without this the block would be closed on destruction, and closing commits, so a partial
        // write could be kept.
        block->abort();
        return false;
    }
    return block->close();
}

bool DataBlockProvider::isConfinedName(const std::string& name)
{
    // The explicit length 3 brings the zero byte into the set; a plain literal would end before
    // it.
    if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        return false;
    // Two dots in a row are refused anywhere, so a..b fails while a.b passes.
    return name.find("..") == std::string::npos;
}

} // namespace Kst
