#pragma once

#include "values/OxaType.h"

#include <memory>
#include <string>
#include <vector>

namespace Kst {

class DataBlock;
class StorageListener;

// A store of named byte blocks. Opening a name gives a block that the caller
// owns, reads or writes and then closes; changes that succeed are reported
// to the listeners, failures only to the caller.
class DataBlockProvider
{
public:
    // What the memory and SQLite stores accept in one write.
    static constexpr ULong DefaultWriteLimit = 64u * 1024u * 1024u;

    DataBlockProvider();
    DataBlockProvider(const DataBlockProvider&) = delete;
    DataBlockProvider& operator=(const DataBlockProvider&) = delete;
    virtual ~DataBlockProvider();

    // None while busy or for a name the store cannot hold.
    virtual std::unique_ptr<DataBlock> openWrite(const std::string& name) = 0;
    virtual std::unique_ptr<DataBlock> openRead(const std::string& name) = 0;
    // False, telling nobody, when nothing was deleted or renamed.
    virtual bool deleteDataBlock(const std::string& name) = 0;
    virtual bool renameDataBlock(const std::string& oldName, const std::string& newName) = 0;
    virtual bool hasDataBlock(const std::string& name) = 0;
    // Replaces the list with the names of the blocks.
    virtual void listBlocks(std::vector<std::string>& names) = 0;
    // Whether listBlocks names the blocks at all.
    virtual bool listsBlocks() const;
    // A block of the names, each followed by a line end.
    virtual std::unique_ptr<DataBlock> openList();

    // The longest block one write may announce.
    ULong getWriteLimit() const { return m_writeLimit; }

    // False when already busy.
    bool setBusy();
    void clearBusy() { m_busy = false; }
    bool isBusy() const { return m_busy; }

    // Not owned; each listener is listed once, in the order of adding.
    void addListener(StorageListener* listener);
    void removeListener(StorageListener* listener);
    void notifyReloaded();
    void notifyChanged(const std::string& name);
    void notifyRenamed(const std::string& oldName, const std::string& newName);
    void notifyDeleted(const std::string& name);

    // The whole block; false when it is missing, empty or cannot be opened.
    bool readBlock(const std::string& name, std::string& bytes);
    // False when the block cannot be opened or the store refused it.
    bool writeBlock(const std::string& name, const std::string& bytes);

    // A name that stays inside its store: no "/", "\", ".." or NUL byte.
    static bool isConfinedName(const std::string& name);

protected:
    explicit DataBlockProvider(ULong writeLimit);

private:
    template <class Call>
    void notifyAll(Call call);

    ULong m_writeLimit;
    bool m_busy = false;
    std::shared_ptr<std::string> m_listing;
    std::vector<StorageListener*> m_listeners;
};

} // namespace Kst
