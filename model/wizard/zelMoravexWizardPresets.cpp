// Requests the wizard sends to the configuration object's commands, and the
// reset of a signal-chain object.

#include "wizard/zelMoravexWizard.h"

#include "common/MoravexCommand.h"
#include "common/ObjectSvTexts.h"
#include "config/MoravexConfigBuilder.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/VD.h"
#include "tuning/Cabinet.h"

namespace {

// Calling front() on an empty list is undefined, so a missing cabinet becomes an empty model name.
std::string firstModel(const std::vector<Cabinet>& cabinets)
{
    return cabinets.empty() ? std::string() : std::string(cabinets.front().model);
}

// The parameters shared by the preset requests: an array whose first entry is the preset number,
// sent as text. autoNamePreset appends the name as the second entry.
Json::Value presetZero()
{
    Json::Value params(Json::arrayValue);
    params.append("0");
    return params;
}

} // namespace

// Whatever execute returns is dropped, so callers get no result to act on.
void zelMoravexWizard::sendRequest(const char* method, const Json::Value& params, const char* id)
{
    // Handed to the registry as a value, never as text, so no name can change
    // the request; it runs as the model's own requester.
    Json::Value request(Json::objectValue);
    request["method"] = method;
    request["params"] = params;
    request["id"] = id;
    MoravexCommand::instance().execute(nullptr, request);
}

void zelMoravexWizard::storePreset()
{
    sendRequest("Store", presetZero(), "fwID_storeWiz");
}

void zelMoravexWizard::loadPreset()
{
    sendRequest("Load", presetZero(), "fwID_loadWiz");
}

void zelMoravexWizard::enableAutoSave(bool enable)
{
    Json::Value params(Json::arrayValue);
    // Sent as the number 1 or 0, not as a JSON boolean.
    params.append(enable ? 1 : 0);
    sendRequest("EnDisAutoSave", params, "fwID_autoSaveWiz");
}

void zelMoravexWizard::autoNamePreset(int groupCount, int crossoverCode, const std::vector<Cabinet>& mainCabinets,
                                      const std::vector<Cabinet>& subCabinets)
{
    swallowFailures("preset naming", [&] {
        const Kst::InternalAddress internal;
        if (svSettingText(*getSv(SetupAutoNamingId, internal), internal) != "On")
            return;
        std::string name;
        // With a crossover code the PA counts as one of the groups, so a groupCount of 3 adds " +
        // 2 Monitors" and 2 adds " + Monitor". With code 0 the groups are all monitors, and 3
        // gives "3 Monitors". No groups at all leaves the name empty, and the request is still
        // sent.
        if (crossoverCode != 0) {
            name = MoravexConfigBuilder::instance().wizardCrossoverLabel(crossoverCode, firstModel(mainCabinets),
                                                                         firstModel(subCabinets));
            if (groupCount > 2)
                name += " + " + std::to_string(groupCount - 1) + " Monitors";
            else if (groupCount == 2)
                name += " + Monitor";
        } else if (groupCount > 1) {
            name = std::to_string(groupCount) + " Monitors";
        } else if (groupCount == 1) {
            name = "1 Monitor";
        }
        Json::Value params = presetZero();
        params.append(name);
        sendRequest("SetPresetName", params, "fwID_SetupWizardAutoNamePreset");
    });
}

void zelMoravexWizard::resetPresetObjectSVs(const std::string& objectName)
{
    swallowFailures("preset object reset", [&] {
        const Kst::InternalAddress internal;
        Kst::VD* preset = getDevice()->getNode().getVDByName("Preset", internal, true);
        // The object is fetched only once the preset reports having it; an unknown name leaves
        // everything as it is.
        if (!preset->hasObjectNamed(objectName, internal, true))
            return;
        resetToDefaults(*preset->getObjectByName(objectName, internal, true));
    });
}
