#pragma once

#include <json/json.h>

#include <string>

class AutoSave;
class ConfigProgress;
class NodeSettings;
class PresetChain;
class PresetStore;
class SettingsCarryOver;
class SettingsTexts;
class WizardChoiceRecordKeeper;

namespace Kst {
class Node;
class OxaObject;
} // namespace Kst

// What the configuration object's commands may read and change: its parts,
// each with the operations a command may use, the node it is in and the
// setup wizard's choice record. The configuration object makes one and hands
// it to every command group.
class ConfigAccess
{
public:
    ConfigAccess(Kst::OxaObject& config, PresetStore& presets, NodeSettings& settings, AutoSave& autoSave,
                 PresetChain& chain, SettingsTexts& texts, SettingsCarryOver& carryOver, ConfigProgress& progress);

    PresetStore& presets;
    NodeSettings& settings;
    AutoSave& autoSave;
    PresetChain& chain;
    SettingsTexts& texts;
    SettingsCarryOver& carryOver;
    ConfigProgress& progress;

    // The preset id a request's parameter names ("0" to "100"): with
    // inRecallList one the recall list offers, without workingCopy not "0".
    // False, with invalidText (or the recall list's refusal) in result, for
    // any other.
    bool presetIdParam(const Json::Value& param, const char* invalidText, bool inRecallList, bool workingCopy,
                       std::string& id, Json::Value& result);

    // Kst::KstException while the configuration object is in no device.
    Kst::Node& node();
    bool hasWizard();
    // The node's "Wizard"; the object model's lookup error while there is none.
    WizardChoiceRecordKeeper& wizard();

private:
    Kst::OxaObject& m_config;
};
