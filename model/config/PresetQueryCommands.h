#pragma once

#include <json/json.h>

#include <string>

class ConfigAccess;

namespace Kst {
class Console;
class GlobalAddress;
} // namespace Kst

// The configuration object's commands that read stored presets and rename or
// replace one without loading it, and the input router's source names:
// "Get", "SetPresetName", "SetPreset", "GetInputRouterSourceNames".
class PresetQueryCommands
{
public:
    explicit PresetQueryCommands(ConfigAccess& config);

    int get(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params, Json::Value& state,
            Json::Value& result);
    int setPresetName(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                      Json::Value& state, Json::Value& result);
    int setPreset(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                  Json::Value& state, Json::Value& result);
    int inputRouterSourceNames(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                               Json::Value& state, Json::Value& result);

    // The presets-table column a field names, matched without regard to
    // case; empty when it names none.
    static std::string columnName(const std::string& field);
    // A record a client may store: only "BuilderConfig" (null, or a Moravex
    // builder configuration of version 5), "PresetName" and "Settings" (null,
    // or VD -> object -> SV texts without a "Password").
    static bool isStorableRecord(const Json::Value& record);
    // Drops every SV text named "Password" from a settings snapshot.
    static void removePasswords(Json::Value& settings);

private:
    // The loaded preset's BuilderConfig; until a configuration was built,
    // the templates' default stands for it.
    int builderConfig(Json::Value& result);

    ConfigAccess& m_config;
};
