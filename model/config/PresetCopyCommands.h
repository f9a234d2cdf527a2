#pragma once

#include <json/json.h>

#include <string>

class ConfigAccess;

namespace Kst {
class Console;
class GlobalAddress;
} // namespace Kst

// The configuration object's copies of whole presets: "CopyPresets" copies a
// range of presets onto another, "FactoryRestore" replaces the presets
// database with the factory presets of a folder. A restore builds the new
// database beside the live one and checks it before it takes its place in
// one rename; a failure leaves the live one as it was.
class PresetCopyCommands
{
public:
    explicit PresetCopyCommands(ConfigAccess& config);

    int copyPresets(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                    Json::Value& state, Json::Value& result);
    int factoryRestoreCommand(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                              Json::Value& state, Json::Value& result);

    // Presets first..last onto firstDestination..; with onlyRecallable the
    // destinations the recall list does not offer are skipped. False with
    // the reason in result.
    bool copyPresetRange(unsigned first, unsigned last, unsigned firstDestination, Json::Value& result,
                         bool onlyRecallable);
    // folder names a folder of the presets folder (a plain name); false with
    // the reason in result.
    bool factoryRestore(const Json::Value& folder, Json::Value& result);

private:
    // False with the reason in result for a range that cannot be copied.
    static bool checkRange(unsigned first, unsigned last, unsigned firstDestination, Json::Value& result);
    bool copyRows(unsigned first, unsigned last, unsigned firstDestination, bool onlyRecallable);
    // The factory database of the folder: its own database file when it has
    // one, else one built from the preset files 76..100, copied onto 1..25.
    bool buildFactoryDatabase(const std::string& folder, const std::string& target, Json::Value& result);

    ConfigAccess& m_config;
};
