/*
 * Carries out the delete, store and load commands for presets. Loading is a state machine: the
 * first call saves what a failure must put back, and later calls read the rows, run the builder,
 * configure the chain and apply the settings. Each stage writes the next stage's number into the
 * JSON state and returns RunAgain, until the last returns Complete. The autosave is disallowed
 * from the first call on, so a load must end either in applyPresetSettings or in failLoad, which
 * both allow it again.
 */
#include "config/PresetStoreCommands.h"

#include "addresses/InternalAddress.h"
#include "common/JsonRead.h"
#include "common/MoravexCommand.h"
#include "config/AppendResult.h"
#include "config/AutoSave.h"
#include "config/ConfigAccess.h"
#include "config/ConfigProgress.h"
#include "config/NodeSettings.h"
#include "config/PresetChain.h"
#include "config/PresetStore.h"
#include "config/RecallingScope.h"
#include "config/SettingsCarryOver.h"
#include "config/SettingsSnapshot.h"
#include "config/SettingsTexts.h"
#include "config/WizardChoiceRecordKeeper.h"
#include "objects/OxaObject.h"
#include "values/ObjectOutputHandler.h"

namespace {

const char* const StageMember = "state";

} // namespace

PresetStoreCommands::PresetStoreCommands(ConfigAccess& config)
    : m_config(config)
{
}

bool PresetStoreCommands::deletePreset(const std::string& id)
{
    try {
        // An id outside the recall list is refused before the table is touched, so such a row is
        // never deleted here.
        if (!PresetStore::isValidPresetId(id) || !m_config.settings.isInRecallList(id))
            return false;
        if (!m_config.presets.table().deleteRow(id))
            return false;
        if (id != "0") {
            m_config.settings.notifyPresetName("Empty", id);
            // With its row gone, the loaded preset no longer matches anything stored, so it is
            // marked modified. The working copy "0" has neither a name notice nor this mark.
            if (m_config.settings.loadedPresetId() == id)
                m_config.autoSave.markModified();
        }
        return true;
    } catch (const Kst::KstException&) {
        // The node's settings object is missing or lacks an SV.
        return false;
    }
}

int PresetStoreCommands::deleteCommand(Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params,
                                       Json::Value&, Json::Value& result)
{
    std::string id;
    if (!m_config.presetIdParam(params[0], "Missing or invalid \"PresetID\" parameter", false, true, id, result))
        return MoravexCommand::Error;
    if (!deletePreset(id)) {
        result = "Delete preset failed";
        return MoravexCommand::Error;
    }
    return MoravexCommand::Complete;
}

int PresetStoreCommands::store(Kst::Console*, const Kst::GlobalAddress& requester, const Json::Value& params,
                               Json::Value&, Json::Value& result)
{
    std::string id;
    if (!m_config.presetIdParam(params[0], PresetStore::InvalidPresetIdText, true, true, id, result))
        return MoravexCommand::Error;
    if (!PresetStore::presetNameParam(params[1], result))
        return MoravexCommand::Error;
    AutoSave& autoSave = m_config.autoSave;
    // The model's own store of the working copy waits for a load that
    // worked, so a failed power-up never overwrites it.
    if (id == "0" && requester.getUserId() == Kst::InternalAddress().getUserId() && !autoSave.hasLoaded())
        return MoravexCommand::Complete;
    // An empty chain is not written to a numbered preset; the preset's row is deleted instead. The
    // rules of deletePreset then apply, so storing fails if the id is not in the recall list.
    if (id != "0" && PresetChain::isMarkedEmpty(m_config.chain.built())) {
        if (deletePreset(id))
            return MoravexCommand::Complete;
        result = "Delete preset failed";
        return MoravexCommand::Error;
    }
    // storePreset fills this with the preset id loaded before the store, since it may overwrite
    // LoadedPresetID itself. The comparison below needs the old value.
    std::string previous;
    bool stored = false;
    try {
        stored = storePreset(id, params, requester, previous);
    } catch (const std::exception&) {
        // The settings could not be read or the settings object lacks an SV.
        stored = false;
    }
    if (!stored) {
        result = "Problem while storing preset";
        return MoravexCommand::Error;
    }
    NodeSettings& settings = m_config.settings;
    if (id == "0") {
        autoSave.setAutoSaveCountdown(0);
    } else if (previous != id) {
        // Storing under another number, say "7" while "5" was loaded, changes the loaded preset,
        // so a save is scheduled soon whether or not anything was modified.
        settings.setPresetIsModified(false);
        autoSave.setAutoSaveCountdown(AutoSave::SoonMs);
    } else {
        // The flag must be read before it is cleared. Storing "5" over the loaded "5" schedules a
        // save only if there were modifications; otherwise the countdown is set to 0.
        const bool wasModified = settings.isPresetModified();
        settings.setPresetIsModified(false);
        autoSave.setAutoSaveCountdown(wasModified ? AutoSave::SoonMs : 0);
    }
    return MoravexCommand::Complete;
}

bool PresetStoreCommands::storePreset(const std::string& id, const Json::Value& params,
                                      const Kst::GlobalAddress& requester, std::string& previous)
{
    NodeSettings& settings = m_config.settings;
    PresetStore& presets = m_config.presets;
    previous = settings.text("LoadedPresetID");
    const bool named = params[1].isString();
    // Without a name parameter the preset takes the loaded preset's name, so storing "5" as "7"
    // gives both the same name.
    const std::string name = named ? params[1].asString() : settings.text("LoadedPresetName");
    m_config.texts.collectSettings(presets.record()["Settings"], presets.globalSettings(), true, requester);
    presets.record()["PresetName"] = name;
    if (!presets.storeWithGlobals(id)) {
        Kst::objectOutput(Kst::ObjectOutputHandler::AppCategory, 0,
                          "Preset " + id + " could not be stored: " + presets.table().lastError());
        return false;
    }
    // The globals row was written in the same transaction as the preset, so no global change is
    // left waiting.
    m_config.autoSave.setStorePending(false);
    // Storing the working copy leaves LoadedPresetID and LoadedPresetName alone, so they still
    // tell which numbered preset it came from.
    if (id != "0") {
        settings.setText("LoadedPresetID", id);
        if (named)
            settings.setText("LoadedPresetName", name);
        settings.notifyPresetName(name, id);
    }
    return true;
}

int PresetStoreCommands::load(Kst::Console*, const Kst::GlobalAddress& requester, const Json::Value& params,
                              Json::Value& state, Json::Value& result)
{
    std::string id;
    if (!m_config.presetIdParam(params[0], PresetStore::InvalidPresetIdText, true, true, id, result))
        return state.isNull() ? MoravexCommand::Error : failLoad(state);
    if (state.isNull())
        return startLoad(state);
    const Json::Value& stage = JsonRead::field(state, StageMember);
    // A missing or non-integer stage becomes -1, which ends up in the error text below unless a
    // stage carries that number.
    const int number = stage.isInt() ? stage.asInt() : -1;
    switch (static_cast<LoadStage>(number)) {
    case LoadStage::Read:
        return readStage(id, params, requester, state, result);
    case LoadStage::Build:
        return buildStage(state, result);
    case LoadStage::Configure:
        return configureStage(state, result);
    case LoadStage::Settings:
        return settingsStage(id, params, requester, state, result);
    }
    result = "Unknown state: " + std::to_string(number);
    return failLoad(state);
}

void PresetStoreCommands::setStage(Json::Value& state, LoadStage stage)
{
    state[StageMember] = static_cast<int>(stage);
}

int PresetStoreCommands::startLoad(Json::Value& state)
{
    m_config.autoSave.setAllowed(false);
    m_config.progress.start();
    state = Json::Value(Json::objectValue);
    setStage(state, LoadStage::Read);
    // What a failed load puts back.
    state["previous"]["presetRecord"] = m_config.presets.record();
    state["previous"]["builderOutput"] = m_config.chain.built();
    state["previous"]["config"] = m_config.chain.configText();
    return MoravexCommand::RunAgain;
}

int PresetStoreCommands::readStage(const std::string& id, const Json::Value& params,
                                   const Kst::GlobalAddress& requester, Json::Value& state, Json::Value& result)
{
    m_config.presets.record()["BuilderConfig"] = Json::Value();
    bool read = false;
    try {
        read = readPreset(id, params, requester, state);
    } catch (const std::exception&) {
        // The working copy's settings could not be collected.
        read = false;
    }
    if (!read) {
        result = "Load [1]: could not read the presets database";
        return failLoad(state);
    }
    result = "Load [1]: loaded from db";
    m_config.progress.advanceProgress(0.02f, 1.0f);
    m_config.progress.tickProgress();
    setStage(state, LoadStage::Build);
    return MoravexCommand::RunAgain;
}

bool PresetStoreCommands::readPreset(const std::string& id, const Json::Value& params,
                                     const Kst::GlobalAddress& requester, Json::Value& state)
{
    PresetStore& presets = m_config.presets;
    AutoSave& autoSave = m_config.autoSave;
    if (id != "0") {
        // These steps apply to numbered presets only. Pending global changes must be collected and
        // stored before readGlobals, which replaces the globals in memory and would otherwise lose
        // them.
        m_config.settings.setPresetIsModified(false);
        // Global changes not yet stored go into the row before it is read.
        if (autoSave.isStorePending()) {
            m_config.texts.collectSettings(presets.record()["Settings"], presets.globalSettings(), true, requester);
            if (!presets.storeGlobals())
                return false;
            autoSave.setStorePending(false);
        }
    }
    if (!presets.readGlobals())
        return false;
    const Json::Value& stored = PresetStore::settingsOfGlobals(presets.globals());
    std::string key = id;
    if (id == "0") {
        bool skip = false;
        // Options start at index 1, as params[0] is the preset id.
        for (Json::ArrayIndex i = 1; i < params.size(); ++i)
            skip = skip || (params[i].isString() && params[i].asString() == "SkipPowerUp");
        const Json::Value& nodeSettings = stored["Node"]["Settings"];
        // With PresetPowerup "Stored" and LoadedPresetID "7", loading "0" reads row "7" instead.
        // The id itself stays "0", so later stages still treat this as a working-copy load; the
        // loadStored flag tells applyPresetSettings what happened. "SkipPowerUp" turns this off,
        // and without a text in LoadedPresetID row "0" is read.
        if (!skip && nodeSettings["PresetPowerup"].isString() && nodeSettings["PresetPowerup"].asString() == "Stored") {
            state["loadStored"] = true;
            if (nodeSettings["LoadedPresetID"].isString())
                key = nodeSettings["LoadedPresetID"].asString();
        }
    }
    return presets.readRecord(key);
}

int PresetStoreCommands::buildStage(Json::Value& state, Json::Value& result)
{
    PresetChain& chain = m_config.chain;
    // The record's BuilderConfig is handed over before builderConfig() passes the same field to
    // the builder, so the order of these two calls matters.
    chain.adjustForHardwareVersion(m_config.presets.record()["BuilderConfig"]);
    if (!chain.runBuilder(m_config.presets.builderConfig(), result))
        return failLoad(state);
    m_config.progress.advanceProgress(0.03f, 1.0f);
    m_config.progress.tickProgress();
    setStage(state, LoadStage::Configure);
    appendResult(result, "- Load [1.6]: builder is done");
    return MoravexCommand::RunAgain;
}

int PresetStoreCommands::configureStage(Json::Value& state, Json::Value& result)
{
    m_config.progress.advanceProgress(0.3f, 1.0f);
    try {
        if (!m_config.chain.applyBuilderOutput(m_config.chain.built(), result))
            return failLoad(state);
    } catch (const std::exception&) {
        // The built configuration is no document the chain can be made of.
        appendResult(result, "- Problem while reconfiguring");
        return failLoad(state);
    }
    // The stage moves on only after the chain took the configuration; a failure or exception above
    // goes to failLoad and the load ends there.
    setStage(state, LoadStage::Settings);
    appendResult(result, "- Load [2]: configure");
    return MoravexCommand::RunAgain;
}

int PresetStoreCommands::settingsStage(const std::string& id, const Json::Value& params,
                                       const Kst::GlobalAddress& requester, Json::Value& state, Json::Value& result)
{
    try {
        applyPresetSettings(id, params, requester, state);
        appendResult(result, "- Load [3]: loaded sv settings");
        m_config.chain.showBuilt();
    } catch (const std::exception&) {
        // The settings object, an SV it needs, or the stored record is missing.
        appendResult(result, "- Problem while loading sv settings");
        return failLoad(state);
    }
    // From here on, store accepts the model's own saves of preset "0", which it skips until a load
    // has reached this point.
    m_config.autoSave.setLoaded(true);
    return MoravexCommand::Complete;
}

void PresetStoreCommands::applyPresetSettings(const std::string& id, const Json::Value& params,
                                              const Kst::GlobalAddress& requester, const Json::Value& state)
{
    PresetStore& presets = m_config.presets;
    PresetChain& chain = m_config.chain;
    NodeSettings& settings = m_config.settings;
    AutoSave& autoSave = m_config.autoSave;
    Json::Value& record = presets.record();
    const Json::Value& stored = PresetStore::settingsOfGlobals(presets.globals());
    bool empty = false;
    {
        // The scope ends with this block, so the preset id, name and modified flag are written
        // after it has closed.
        RecallingScope recalling(settings.object());
        // A built value that is no object is replaced by {"isEmpty": true}, so the code below can
        // treat it as an empty chain. For an empty chain the record's settings go through the
        // wizard reset before they are applied.
        if (!chain.built().isObject()) {
            chain.built() = Json::Value(Json::objectValue);
            chain.built()["isEmpty"] = true;
        }
        empty = PresetChain::isMarkedEmpty(chain.built());
        if (empty)
            SettingsSnapshot::wizardResetSettings(record["Settings"]);
        m_config.progress.advanceProgress(0.15f, 1.0f);
        // Must run before applySettings, and its return value must be kept: restoreHwl takes it
        // once the settings are applied and the chain is refreshed.
        const Json::Value held = m_config.carryOver.holdHwlOff(presets.builderConfig(), record["Settings"]);
        m_config.texts.applySettings(JsonRead::field(record, "Settings"), stored, requester);
        // Pasted after the preset's settings, because applying those later could overwrite the
        // muted zone gains.
        if (mutesOnLoad(id, params, stored))
            m_config.texts.paste(PresetChain::muteRecord(), "Preset", "ZoneGains");
        if (m_config.hasWizard())
            m_config.wizard().wizardChoicesRestore();
        chain.refresh();
        m_config.carryOver.restoreHwl(presets.builderConfig(), record["Settings"], held);
    }
    // Allowed again only now, so that applying the settings above happens while the autosave is
    // still held off.
    autoSave.setAllowed(true);
    if (id != "0")
        settings.setText("LoadedPresetID", id);
    const Json::Value& storedName = JsonRead::field(record, "PresetName");
    // An empty chain is named "Empty" whatever the row says. Otherwise the stored text is used,
    // and a PresetName that is null or no text gives an empty name.
    const std::string name = empty ? "Empty" : storedName.isString() ? storedName.asString() : std::string();
    if (settings.text("LoadedPresetName") != name)
        settings.setText("LoadedPresetName", name);
    m_config.progress.advanceProgress(0.05f, 1.0f);
    m_config.progress.tickProgress();
    if (id != "0") {
        settings.setPresetIsModified(false);
        autoSave.setAutoSaveCountdown(AutoSave::LoadedPresetSaveMs);
    } else {
        autoSave.setAutoSaveCountdown(0);
        const Json::Value& loadStored = JsonRead::field(state, "loadStored");
        // The working copy was replaced by a numbered preset's row, so the modified flag from
        // before no longer fits and is cleared. If it was set, a save is scheduled after DelayMs;
        // if not, the countdown stays at 0.
        if (loadStored.isBool() && loadStored.asBool()) {
            const bool wasModified = settings.isPresetModified();
            settings.setPresetIsModified(false);
            if (wasModified)
                autoSave.setAutoSaveCountdown(AutoSave::DelayMs);
        }
    }
}

bool PresetStoreCommands::mutesOnLoad(const std::string& id, const Json::Value& params,
                                      const Json::Value& storedGlobals)
{
    if (id != "0")
        return true;
    bool checkCurrent = false;
    for (const Json::Value& param : params)
        checkCurrent = checkCurrent || (param.isString() && param.asString() == "Check Current");
    const Json::Value& mutes = storedGlobals["Node"]["Settings"]["MutesPowerup"];
    // Mutes are left out in one case: id "0", a "Check Current" parameter and MutesPowerup stored
    // as "Current". Loading "7", or "0" without that parameter, mutes whatever MutesPowerup says.
    return !(checkCurrent && mutes.isString() && mutes.asString() == "Current");
}

// Undoes a started load from the copies in the state, then lifts the recalling flag and the
// autosave block. It returns Error in every case, so a stage can return its result directly.
// Without a "previous" object the record and chain stay as they are, but the flags are still
// reset.
int PresetStoreCommands::failLoad(const Json::Value& state)
{
    const Json::Value& previous = JsonRead::field(state, "previous");
    if (previous.isObject()) {
        m_config.presets.record() = previous["presetRecord"];
        m_config.chain.built() = previous["builderOutput"];
        try {
            m_config.chain.setConfigText(previous["config"].asString());
        } catch (const std::exception&) {
            // A text that is not one, or a "Config" the object lacks: it stays as it is.
        }
    }
    // Kept apart from the restore above, so that a failure to put the text back cannot skip this
    // reset or the autosave release that follows.
    try {
        m_config.settings.object().setRecalling(false);
    } catch (const Kst::KstException&) {
        // No settings object: nothing is recalling.
    }
    m_config.autoSave.setAllowed(true);
    m_config.autoSave.setAutoSaveCountdown(0);
    return MoravexCommand::Error;
}
