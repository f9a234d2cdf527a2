/*
 * Backs the commands' shared access to the configuration: it checks preset ids from requests and
 * looks up the node and its wizard object. The parts themselves are only held by reference, so
 * they must outlive this object.
 */
#include "config/ConfigAccess.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "config/ConfigNode.h"
#include "config/NodeSettings.h"
#include "config/PresetStore.h"
#include "config/WizardChoiceRecordKeeper.h"
#include "objects/Node.h"
#include "objects/VD.h"

ConfigAccess::ConfigAccess(Kst::OxaObject& config, PresetStore& presets, NodeSettings& settings, AutoSave& autoSave,
                           PresetChain& chain, SettingsTexts& texts, SettingsCarryOver& carryOver,
                           ConfigProgress& progress)
    : presets(presets)
    , settings(settings)
    , autoSave(autoSave)
    , chain(chain)
    , texts(texts)
    , carryOver(carryOver)
    , progress(progress)
    , m_config(config)
{
}

bool ConfigAccess::presetIdParam(const Json::Value& param, const char* invalidText, bool inRecallList, bool workingCopy,
                                 std::string& id, Json::Value& result)
{
    // The type is tested first, so asString() is only reached for a string.
    if (!param.isString() || !PresetStore::isValidPresetId(param.asString())
        || (!workingCopy && param.asString() == "0")) {
        result = invalidText;
        return false;
    }
    id = param.asString();
    // The id is already set when the recall list refuses it, so callers must go by the return
    // value.
    if (inRecallList && !settings.isInRecallList(id)) {
        result = "Invalid 'PresetID' parameter";
        return false;
    }
    return true;
}

Kst::Node& ConfigAccess::node()
{
    return configNode(m_config);
}

// Turns a failed lookup, such as a configuration object in no device, into false, where wizard()
// lets the exception through.
bool ConfigAccess::hasWizard()
{
    try {
        return node().getNodeVD()->getObjectByName(Kst::OxaString("Wizard"), Kst::InternalAddress(), true) != nullptr;
    } catch (const Kst::KstException&) {
        return false;
    }
}

WizardChoiceRecordKeeper& ConfigAccess::wizard()
{
    const Kst::InternalAddress internal;
    Kst::VD* nodeVd = node().getVDByName("Node", internal, true);
    Kst::OxaObject* wizard = nodeVd->getObjectByName("Wizard", internal, true);
    auto* keeper = dynamic_cast<WizardChoiceRecordKeeper*>(wizard);
    // The cast gives null for a missing object and for one of another type; both end in this
    // exception.
    if (!keeper)
        throw Kst::BadObjectException(Kst::OxaString("Wizard"));
    return *keeper;
}
