#pragma once

#include "addresses/InternalAddress.h"

#include <json/json.h>

#include <string>

class ConfigProgress;
class PresetStore;

namespace Kst {
class OxaObject;
} // namespace Kst

// The node's settings as texts, read and written as a requester: one
// object's SVs for copy and paste, and the preset and global snapshots that
// presets store. The node's password enters the global snapshot only sealed
// and is opened again when a snapshot is applied. Copy, paste and write
// answer false instead of throwing (the snapshot itself never throws; only
// a configuration object outside a device fails them).
class SettingsTexts
{
public:
    SettingsTexts(Kst::OxaObject& config, PresetStore& store, ConfigProgress& progress);

    bool copyAll(Json::Value& texts, const std::string& vd, const std::string& object,
                 const Kst::GlobalAddress& requester = Kst::InternalAddress());
    bool copyPreset(Json::Value& presetTexts, Json::Value& currentTexts, const std::string& vd,
                    const std::string& object, bool withCurrent,
                    const Kst::GlobalAddress& requester = Kst::InternalAddress());
    bool paste(const Json::Value& texts, const std::string& vd, const std::string& object,
               const Kst::GlobalAddress& requester = Kst::InternalAddress());
    bool write(const Json::Value& texts, const std::string& vd, const std::string& object,
               const Kst::GlobalAddress& requester = Kst::InternalAddress());

    // The preset snapshot and, with globals, the global one completed from
    // the stored globals.
    void collectSettings(Json::Value& preset, Json::Value& global, bool withGlobals,
                         const Kst::GlobalAddress& requester = Kst::InternalAddress());
    // The globals first, then the preset's objects; a command's progress runs on.
    void applySettings(const Json::Value& preset, const Json::Value& global,
                       const Kst::GlobalAddress& requester = Kst::InternalAddress());

private:
    Kst::OxaObject& m_config;
    PresetStore& m_store;
    ConfigProgress& m_progress;
};
