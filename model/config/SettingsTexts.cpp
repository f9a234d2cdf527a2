/*
 * Puts SettingsSnapshot to work on the node that owns the configuration object, building a fresh
 * one for each call with the given requester. Collecting takes the stored globals from the preset
 * store, merges them with the live texts and seals the password last; applying opens the password
 * in a copy first and then writes. The single-object calls turn a KstException into false, while
 * collectSettings() and applySettings() let one from configNode() through.
 */
#include "config/SettingsTexts.h"

#include "common/JsonRead.h"
#include "common/ModelPaths.h"
#include "config/ConfigNode.h"
#include "config/ConfigProgress.h"
#include "config/PasswordSeal.h"
#include "config/PresetStore.h"
#include "config/SettingsSnapshot.h"

#include <iostream>

namespace {

// Indexing creates missing levels, so callers check hasStoredPassword() first to avoid adding an
// empty entry.
Json::Value& storedPassword(Json::Value& global)
{
    return global["Node"][SettingsSnapshot::RootSvs]["Password"];
}

// Looks without creating anything, which is why it works on a const document and can guard the two
// helpers beside it.
bool hasStoredPassword(const Json::Value& global)
{
    const Json::Value& rootSvs = JsonRead::field(JsonRead::field(global, "Node"), SettingsSnapshot::RootSvs);
    return rootSvs.isObject() && rootSvs.isMember("Password");
}

void removeStoredPassword(Json::Value& global)
{
    global["Node"][SettingsSnapshot::RootSvs].removeMember("Password");
}

} // namespace

SettingsTexts::SettingsTexts(Kst::OxaObject& config, PresetStore& store, ConfigProgress& progress)
    : m_config(config)
    , m_store(store)
    , m_progress(progress)
{
}

bool SettingsTexts::copyAll(Json::Value& texts, const std::string& vd, const std::string& object,
                            const Kst::GlobalAddress& requester)
{
    try {
        // The try is needed for configNode(), which runs before the snapshot's own error handling
        // begins.
        return SettingsSnapshot(configNode(m_config), requester).copyAllObjectSvs(texts, vd, object);
    } catch (const Kst::KstException&) {
        return false;
    }
}

bool SettingsTexts::copyPreset(Json::Value& presetTexts, Json::Value& currentTexts, const std::string& vd,
                               const std::string& object, bool withCurrent, const Kst::GlobalAddress& requester)
{
    try {
        return SettingsSnapshot(configNode(m_config), requester)
            .copyPresetObjectSvs(presetTexts, currentTexts, vd, object, withCurrent);
    } catch (const Kst::KstException&) {
        return false;
    }
}

bool SettingsTexts::paste(const Json::Value& texts, const std::string& vd, const std::string& object,
                          const Kst::GlobalAddress& requester)
{
    try {
        return SettingsSnapshot(configNode(m_config), requester).pasteObjectSvs(texts, vd, object);
    } catch (const Kst::KstException&) {
        return false;
    }
}

bool SettingsTexts::write(const Json::Value& texts, const std::string& vd, const std::string& object,
                          const Kst::GlobalAddress& requester)
{
    try {
        return SettingsSnapshot(configNode(m_config), requester).writeObjectSvs(texts, vd, object);
    } catch (const Kst::KstException&) {
        return false;
    }
}

void SettingsTexts::collectSettings(Json::Value& preset, Json::Value& global, bool withGlobals,
                                    const Kst::GlobalAddress& requester)
{
    // The stored globals are needed just for the merge, so the store is not asked without globals.
    const Json::Value stored = withGlobals ? m_store.storedGlobalSettings() : Json::Value();
    SettingsSnapshot(configNode(m_config), requester).collect(preset, global, withGlobals, stored);
    if (!withGlobals || !hasStoredPassword(global))
        return;
    Json::Value& password = storedPassword(global);
    // Live SVs are copied as strings, so any other type came from the stored globals and is kept
    // as it was stored.
    if (!password.isString())
        return;
    try {
        // Sealing replaces the clear text in the caller's document before it is handed back.
        password = PasswordSeal(getModelPaths().presetsKeyFile).seal(password.asString());
    } catch (const std::exception&) {
        // Never kept in clear: without a key the password is not stored.
        removeStoredPassword(global);
        std::cout << "The password could not be protected and is not stored" << std::endl;
    }
}

void SettingsTexts::applySettings(const Json::Value& preset, const Json::Value& global,
                                  const Kst::GlobalAddress& requester)
{
    // A copy, so the opened password does not end up in the caller's document.
    Json::Value globalTexts = global;
    if (hasStoredPassword(globalTexts)) {
        Json::Value& password = storedPassword(globalTexts);
        std::string text;
        // Three outcomes: a sealed value that opens is replaced by its text, a string that does
        // not open passes on unchanged, and anything else is removed so that the node's password
        // SV is not written.
        if (PasswordSeal::isSealed(password) && PasswordSeal(getModelPaths().presetsKeyFile).open(password, text)) {
            password = text;
        } else if (!password.isString()) {
            removeStoredPassword(globalTexts);
            std::cout << "The stored password could not be opened; the password is left as it is" << std::endl;
        }
    }
    const auto progress = [this](Json::ArrayIndex count) {
        if (!m_progress.isActive())
            return;
        // A positive count announces the "Preset" objects and zero marks one as done: three
        // objects give advanceProgress(0.0f, 3.0f) and then three ticks.
        if (count > 0)
            m_progress.advanceProgress(0.0f, static_cast<float>(count));
        else
            m_progress.tickProgress();
    };
    SettingsSnapshot(configNode(m_config), requester).apply(preset, globalTexts, progress);
}
