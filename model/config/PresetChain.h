#pragma once

#include "values/OxaType.h"

#include <json/json.h>

#include <string>

class ConfigProgress;

namespace Kst {
class DeviceDesign;
class OxaObject;
} // namespace Kst

// The signal chain (virtual device 1, "Preset") and the built configuration
// it is made from: the builder's run, the rebuild of the chain, and the
// configuration object's "Config" text that shows what was built.
class PresetChain
{
public:
    static constexpr Kst::UByte PresetVdId = 1;
    // The class of the signal chain's virtual device.
    static constexpr Kst::UWord PresetVdClassId = 1111;

    PresetChain(Kst::OxaObject& config, Kst::UWord configTextSvId, ConfigProgress& progress);

    // The built configuration of the loaded preset.
    Json::Value& built() { return m_built; }
    // A built configuration that stands for none: {"isEmpty": true}, or an
    // object whose "isEmpty" is true.
    static bool isMarkedEmpty(const Json::Value& built);
    // Null becomes {"isEmpty": true}.
    void markEmptyWhenNone();
    // {"Channel_1_Mute": "On", ... "Channel_6_Mute": "On"} for "ZoneGains".
    static Json::Value muteRecord();

    // Replaces the chain with the objects of the built configuration; an
    // empty one leaves an empty chain. Every design is laid out and every
    // wire checked before the old chain goes. False, with the reason
    // appended to result, on failure.
    bool applyBuilderOutput(const Json::Value& built, Json::Value& result);
    // Refreshes every SV of the chain while it is marked inactive.
    void refresh();
    // Empties the chain; nothing when the node has none.
    void clear();

    // The builder's templates from the templates file, read once.
    bool loadTemplates(Json::Value& result);
    // Builds into built(); false, with the builder's texts in the result, on failure.
    bool runBuilder(const Json::Value& builderConfig, Json::Value& result);
    // Without an option card only the processor's own sources exist.
    void adjustForHardwareVersion(Json::Value& builderConfig);

    // The built configuration as "Config" shows it (back quotes).
    std::string configText();
    void setConfigText(const std::string& text);
    // "Config" shows the built configuration.
    void showBuilt();

private:
    void instantiateDesign(Kst::DeviceDesign& design);

    Kst::OxaObject& m_config;
    Kst::UWord m_configTextSvId;
    ConfigProgress& m_progress;
    Json::Value m_built;
    bool m_templatesLoaded = false;
};
