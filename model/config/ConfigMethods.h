#pragma once

// The names of the configuration object's commands that the model sends
// itself (power-up load, autosave, shutdown store, the wizard's requests).
struct ConfigMethods
{
    static constexpr const char* Load = "Load";
    static constexpr const char* Store = "Store";
    static constexpr const char* Reconfig = "Reconfig";
    static constexpr const char* SetPresetName = "SetPresetName";
    static constexpr const char* EnDisAutoSave = "EnDisAutoSave";
};
