#pragma once

// What the configuration object does when the model starts or its presets
// database was replaced.
struct InitStartupOptions
{
    bool unused = false;
    // The power-up load mutes every output instead of checking the current state.
    bool muteAll = false;
    bool loadPowerUpPreset = false;
    bool enableAutosave = false;
};
