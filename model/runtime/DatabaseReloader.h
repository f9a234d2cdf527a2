#pragma once

#include "common/InitStartupOptions.h"
#include "net/StorageListener.h"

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
