#pragma once

#include <json/json.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    // Every stored record from begin to end, written in the reply's form:
    // a stored text the JSON library wrote goes in as it stands, without its
    // blanks; only the others are read and written again.
    int presetRecords(int begin, int end, Json::Value& result);
    // The record's columns (absent: null) in the reply's form; false, with
    // the text as it was, when one of them is not the library's text.
    static bool appendStoredRecord(const std::vector<std::optional<std::string_view>>& columns, std::string& text);
    // The record's columns read as values, without passwords; null when the
    // JSON library cannot take them.
    static Json::Value parsedRecord(const std::vector<std::optional<std::string_view>>& columns);
    // One stored record read on its own and parsed, without passwords; null
    // when the JSON library cannot take it.
    Json::Value presetRecord(const std::string& key);

    ConfigAccess& m_config;
    // The size of a record in the last whole-record Get's reply.
    std::size_t m_recordBytes = 0;
};
