#pragma once

#include <json/json.h>

class SettingsTexts;

namespace Kst {
class OxaObject;
} // namespace Kst

// Carries settings across a change of configuration, as ConfigCarryOver
// works them out: the feedback-suppression objects held off while the
// snapshot is applied and then set as they were, the settings of a linked
// item's first object pasted into the objects of its other rows, and the
// defaults of IIR crossovers whose variant changed.
class SettingsCarryOver
{
public:
    SettingsCarryOver(Kst::OxaObject& config, SettingsTexts& texts);

    // Records "Hwl1".."Hwl3" of the old configuration and switches them off
    // in the snapshot; the record for restoreHwl.
    Json::Value holdHwlOff(const Json::Value& oldConfig, Json::Value& snapshot);
    // Sets the new configuration's feedback-suppression objects on or off as
    // recorded; a failure is logged.
    void restoreHwl(const Json::Value& newConfig, Json::Value& snapshot, const Json::Value& held);
    // Gives the objects that took over a linked object's rows (the list of
    // ConfigCarryOver::listLinkedObjects) that object's settings.
    void applyLinkedObjectSettings(const Json::Value& snapshot, const Json::Value& list);
    void applyCrossoverDefaults(const Json::Value& oldConfig, const Json::Value& newConfig);

private:
    Kst::OxaObject& m_config;
    SettingsTexts& m_texts;
};
