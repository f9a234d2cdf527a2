#pragma once

#include <json/json.h>

#include <string>

class ConfigAccess;

namespace Kst {
class Console;
class GlobalAddress;
} // namespace Kst

// The configuration object's export and diagnostic commands:
// "StorePresetFiles", "BuildDB", "TestSave", "TestLoad", "EnDisAutoSave".
// Files go only into the data folder, each written beside its place and
// renamed into it.
class PresetExportCommands
{
public:
    explicit PresetExportCommands(ConfigAccess& config);

    int storePresetFiles(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                         Json::Value& state, Json::Value& result);
    int buildDb(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                Json::Value& state, Json::Value& result);
    int testSave(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                 Json::Value& state, Json::Value& result);
    int testLoad(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                 Json::Value& state, Json::Value& result);
    int enDisAutoSave(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                      Json::Value& state, Json::Value& result);

    // A name "BuildDB" may write: a plain file name that is not the presets
    // database or one of its companion files.
    static bool isDatabaseName(const std::string& name);

private:
    // Presets first..end as the files destination.. of the folder; false
    // when one cannot be read or written.
    bool writePresetFiles(unsigned first, unsigned end, unsigned destination, const std::string& folder, bool reduced);

    ConfigAccess& m_config;
};
