#pragma once

#include <string>

namespace Kst {

// Observer of a data-block store; every notification does nothing unless overridden.
class StorageListener
{
public:
    virtual ~StorageListener() = default;

    // The whole store was replaced.
    virtual void storageReloaded() {}
    // New contents of a block were written back.
    virtual void blockChanged(const std::string& name) { (void)name; }
    virtual void blockRenamed(const std::string& oldName, const std::string& newName)
    {
        (void)oldName;
        (void)newName;
    }
    virtual void blockDeleted(const std::string& name) { (void)name; }
};

} // namespace Kst
