/*
 * Replays model start-up when the storage reloads, from its own copy of the options.
 */
#include "runtime/DatabaseReloader.h"

#include "runtime/ModelRuntime.h"

DatabaseReloader::DatabaseReloader(const InitStartupOptions& options)
    : m_options(options)
{
}

DatabaseReloader::~DatabaseReloader() = default;

void DatabaseReloader::storageReloaded()
{
    // Forced on, whatever options the constructor received.
    m_options.loadPowerUpPreset = true;
    m_options.enableAutosave = true;
    startConfigurationObject(m_options);
}
