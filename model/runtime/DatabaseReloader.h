#pragma once

#include "net/StorageListener.h"
#include "runtime/InitStartupOptions.h"

// Starts the configuration object again, with its power-up load and its
// autosave, when the whole presets database was replaced.
class DatabaseReloader : public Kst::StorageListener
{
public:
    explicit DatabaseReloader(const InitStartupOptions& options);
    ~DatabaseReloader() override;

    void storageReloaded() override;

private:
    InitStartupOptions m_options;
};
