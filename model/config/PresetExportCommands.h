#pragma once

#include <json/json.h>

#include <string>

class MoravexConfig;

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
    static int storePresetFiles(MoravexConfig& config, Kst::Console* console, const Kst::GlobalAddress& requester,
                                const Json::Value& params, Json::Value& state, Json::Value& result);
    static int buildDb(MoravexConfig& config, Kst::Console* console, const Kst::GlobalAddress& requester,
                       const Json::Value& params, Json::Value& state, Json::Value& result);
    static int testSave(MoravexConfig& config, Kst::Console* console, const Kst::GlobalAddress& requester,
                        const Json::Value& params, Json::Value& state, Json::Value& result);
    static int testLoad(MoravexConfig& config, Kst::Console* console, const Kst::GlobalAddress& requester,
                        const Json::Value& params, Json::Value& state, Json::Value& result);
    static int enDisAutoSave(MoravexConfig& config, Kst::Console* console, const Kst::GlobalAddress& requester,
                             const Json::Value& params, Json::Value& state, Json::Value& result);

    // A name "BuildDB" may write: a plain file name that is not the presets
    // database or one of its companion files.
    static bool isDatabaseName(const std::string& name);
};
