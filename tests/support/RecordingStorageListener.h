#pragma once

#include "net/StorageListener.h"

#include <string>
#include <vector>

namespace KstTest {

// Keeps what a data-block store told it, one text per notification:
// "reloaded", "changed x", "renamed a b", "deleted x".
class RecordingStorageListener : public Kst::StorageListener
{
public:
    void storageReloaded() override { events.push_back("reloaded"); }
    void blockChanged(const std::string& name) override { events.push_back("changed " + name); }
    void blockRenamed(const std::string& oldName, const std::string& newName) override
    {
        events.push_back("renamed " + oldName + " " + newName);
    }
    void blockDeleted(const std::string& name) override { events.push_back("deleted " + name); }

    std::vector<std::string> events;
};

} // namespace KstTest
