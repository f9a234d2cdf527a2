#pragma once

#include <json/json.h>

#include <string>

class ConfigAccess;

namespace Kst {
class Console;
class GlobalAddress;
} // namespace Kst

// The presets store and load: "Load", "Store", "Delete". A Load runs in
// stages, one per registry run: the preset is read from the database, built,
// the chain rebuilt from it, and its settings applied. A Load that fails
// puts back what it replaced and resumes the autosave without arming it.
class PresetStoreCommands
{
public:
    explicit PresetStoreCommands(ConfigAccess& config);

    int load(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params, Json::Value& state,
             Json::Value& result);
    int store(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params, Json::Value& state,
              Json::Value& result);
    int deleteCommand(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                      Json::Value& state, Json::Value& result);

    // Deletes the preset's row; a preset other than the working copy is
    // named "Empty" and, when it is the loaded one, marked modified. False
    // for an id outside the recall list and on any failure.
    bool deletePreset(const std::string& id);

private:
    // The stages of a Load, kept in its state between the registry's runs.
    enum class LoadStage
    {
        Read,
        Build,
        Configure,
        Settings
    };

    int startLoad(Json::Value& state);
    int readStage(const std::string& id, const Json::Value& params, const Kst::GlobalAddress& requester,
                  Json::Value& state, Json::Value& result);
    // The preset's row (for the power-up load, the one the stored settings
    // name) into the preset record; false on any failure.
    bool readPreset(const std::string& id, const Json::Value& params, const Kst::GlobalAddress& requester,
                    Json::Value& state);
    int buildStage(Json::Value& state, Json::Value& result);
    int configureStage(Json::Value& state, Json::Value& result);
    int settingsStage(const std::string& id, const Json::Value& params, const Kst::GlobalAddress& requester,
                      Json::Value& state, Json::Value& result);
    void applyPresetSettings(const std::string& id, const Json::Value& params, const Kst::GlobalAddress& requester,
                             const Json::Value& state);
    // Puts back what the load replaced and resumes autosave without arming it.
    int failLoad(const Json::Value& state);
    static void setStage(Json::Value& state, LoadStage stage);
    static bool mutesOnLoad(const std::string& id, const Json::Value& params, const Json::Value& storedGlobals);

    bool storePreset(const std::string& id, const Json::Value& params, const Kst::GlobalAddress& requester,
                     std::string& previous);

    ConfigAccess& m_config;
};
