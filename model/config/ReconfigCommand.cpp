/*
 * Replaces the processing chain on a client's request and carries the current settings over into
 * the new one. run remembers the old builder configuration, built output and config text;
 * buildGiven then builds or verifies what was sent, and replaceChain snapshots the settings,
 * applies the new chain and puts the settings back. A step that reports failure or throws a
 * standard exception ends in fail, which restores the remembered values. Those values are members,
 * so runs on one object must not overlap.
 */
#include "config/ReconfigCommand.h"

#include "base/Exceptions.h"
#include "common/MoravexCommand.h"
#include "config/AppendResult.h"
#include "config/AutoSave.h"
#include "config/BuildModeScope.h"
#include "config/ConfigAccess.h"
#include "config/ConfigCarryOver.h"
#include "config/ConfigProgress.h"
#include "config/MoravexConfigBuilder.h"
#include "config/NodeSettings.h"
#include "config/PresetChain.h"
#include "config/PresetStore.h"
#include "config/SettingsCarryOver.h"
#include "config/SettingsTexts.h"

namespace {

const char* const MeasuringObject = "ViraRI";
const char* const MeasuringMode = "ViraRI";
const char* const NoValidConfig = "- Reconfig Failed - No Valid Config found";

bool isEmptyConfiguration(const Json::Value& built)
{
    // Only an object with this single member matches; one further member makes it an ordinary
    // configuration.
    Json::Value empty(Json::objectValue);
    empty["isEmpty"] = true;
    return built == empty;
}

} // namespace

ReconfigCommand::ReconfigCommand(ConfigAccess& config)
    : m_config(config)
{
}

ReconfigCommand::Request ReconfigCommand::read(const Json::Value& params)
{
    Request request;
    Json::ArrayIndex configurationIndex = 0;
    // Flags and configuration may come in either order. For ["Builder", {...}] the flag moves the
    // index from 0 to 1, where the object is found; for [{...}, "Builder"] it stays 0. With
    // ["Builder"] alone the index reaches the size and the configuration stays null. Of several
    // objects the last wins.
    for (Json::ArrayIndex i = 0; i < params.size(); ++i) {
        const Json::Value& param = params[i];
        if (param.isString()) {
            const std::string flag = param.asString();
            const bool builder = flag == "Builder";
            const bool mutes = flag == "UsePresetMutes";
            request.builder = request.builder || builder;
            request.usePresetMutes = request.usePresetMutes || mutes;
            if ((builder || mutes) && i == configurationIndex)
                ++configurationIndex;
        } else if (param.isObject()) {
            configurationIndex = i;
        }
    }
    if (configurationIndex < params.size())
        request.configuration = params[configurationIndex];
    return request;
}

// Needs the builder's templates loaded beforehand, which buildGiven sees to.
bool ReconfigCommand::isRebuildOf(const Json::Value& built)
{
    if (isEmptyConfiguration(built))
        return true;
    if (!built.isObject() || !built[".builderConfig"].isObject())
        return false;
    MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    // The builder is a shared instance, so the session is held across both the mode change and the
    // build.
    const auto session = builder.lockSession();
    Json::Value rebuilt;
    {
        BuildModeScope mode(builder, built.isMember(MeasuringObject) ? MeasuringMode : "");
        if (!builder.buildConfig(rebuilt, built[".builderConfig"]))
            return false;
    }
    // Compared as text: a number the client sent back reads as another JSON
    // integer type than the one the builder wrote.
    std::string sent;
    std::string expected;
    writeJsonText(built, sent, false);
    writeJsonText(rebuilt, expected, false);
    return sent == expected;
}

int ReconfigCommand::run(const Json::Value& params, Json::Value& result)
{
    PresetStore& presets = m_config.presets;
    PresetChain& chain = m_config.chain;
    // Must be read before the next statement empties the record, or fail would have nothing to
    // restore.
    m_oldBuilderConfig = presets.builderConfig();
    presets.record()["BuilderConfig"] = Json::Value();
    m_oldBuilderOutput = chain.built();
    m_oldConfigText = chain.configText();
    // Tells fail whether this run closed the autosave gate. A failure before that leaves the gate
    // as it was found.
    bool gateCleared = false;
    try {
        const Request request = read(params);
        if (!buildGiven(request, result))
            return fail(false);

        m_config.progress.start();
        m_config.autoSave.setAllowed(false);
        gateCleared = true;

        bool built = request.builder;
        // Reached with neither a builder request nor a configuration object, as for [] or
        // ["UsePresetMutes"]: the chain is then built from the builder's default.
        if (!built && !request.configuration.isObject()) {
            if (!chain.loadTemplates(result)) {
                appendResult(result, "- Config Failed - Builder default could not be loaded");
                return fail(true);
            }
            presets.record()["BuilderConfig"] = MoravexConfigBuilder::instance().defaultConfig();
            if (!chain.runBuilder(presets.builderConfig(), result)) {
                appendResult(result, "- failed to build from default builder");
                return fail(true);
            }
            built = true;
            m_config.progress.advanceProgress(0.05f, 1.0f);
            m_config.progress.tickProgress();
        }
        const Json::Value& source = built ? chain.built() : request.configuration;
        if (!replaceChain(request, source, result)) {
            appendResult(result, "- failed reconfigure");
            return fail(true);
        }
        // A configuration sent ready-made becomes the chain's built output only once it has been
        // applied; the builder's own output is there already.
        if (!built)
            chain.built() = request.configuration;
        chain.markEmptyWhenNone();
        chain.showBuilt();
        m_config.settings.setPresetIsModified(true);
        // The countdown is armed before the gate opens, and only on this path; fail sets it to 0
        // instead.
        m_config.autoSave.setAutoSaveCountdown(AutoSave::LoadedPresetSaveMs);
        m_config.autoSave.setAllowed(true);
        return MoravexCommand::Complete;
    } catch (const std::exception&) {
        // The configuration is no document the builder or the chain can take,
        // or the node lacks an object the carry-over needs.
        appendResult(result, NoValidConfig);
        return fail(gateCleared);
    }
}

bool ReconfigCommand::buildGiven(const Request& request, Json::Value& result)
{
    Json::Value& builderConfig = m_config.presets.record()["BuilderConfig"];
    if (request.builder) {
        builderConfig = request.configuration;
        // Adjusts the record's configuration rather than the request's, and does so before the
        // builder reads it.
        m_config.chain.adjustForHardwareVersion(builderConfig);
        if (m_config.chain.runBuilder(builderConfig, result))
            return true;
        appendResult(result, "- failed in runConfig");
        return false;
    }
    // Nothing was sent to build or verify, which is no failure: run falls back to the default.
    if (!request.configuration.isObject())
        return true;
    // A built configuration is only taken as the builder would make it.
    if (!m_config.chain.loadTemplates(result) || !isRebuildOf(request.configuration)) {
        appendResult(result, NoValidConfig);
        return false;
    }
    // The empty configuration passes the test above without a ".builderConfig", so the record then
    // holds null.
    builderConfig = request.configuration.get(".builderConfig", Json::Value());
    return true;
}

bool ReconfigCommand::replaceChain(const Request& request, const Json::Value& source, Json::Value& result)
{
    ConfigProgress& progress = m_config.progress;
    SettingsTexts& texts = m_config.texts;
    SettingsCarryOver& carryOver = m_config.carryOver;
    Json::Value& globalSettings = m_config.presets.globalSettings();
    Json::Value snapshot;
    // Has to happen before the new configuration is applied, while the old chain still holds the
    // settings.
    texts.collectSettings(snapshot, globalSettings, true);
    progress.advanceProgress(0.05f, 1.0f);
    progress.tickProgress();
    progress.advanceProgress(0.3f, 1.0f);

    if (!m_config.chain.applyBuilderOutput(source, result))
        return false;

    progress.advanceProgress(0.15f, 1.0f);
    // What is held here goes back through restoreHwl, after the settings are applied and the chain
    // refreshed.
    const Json::Value held = carryOver.holdHwlOff(m_oldBuilderConfig, snapshot);
    texts.applySettings(snapshot, globalSettings);
    // The linked objects are listed from the old builder configuration, since the snapshot was
    // taken from the chain it described.
    carryOver.applyLinkedObjectSettings(
        snapshot, ConfigCarryOver(MoravexConfigBuilder::instance()).listLinkedObjects(m_oldBuilderConfig));
    const Json::Value& newBuilderConfig = m_config.presets.builderConfig();
    carryOver.applyCrossoverDefaults(m_oldBuilderConfig, newBuilderConfig);
    // Pasted after the snapshot so that the mute record prevails over the gains carried across.
    // With "UsePresetMutes" the step is skipped.
    if (!request.usePresetMutes)
        texts.paste(PresetChain::muteRecord(), "Preset", "ZoneGains");
    m_config.chain.refresh();
    carryOver.restoreHwl(newBuilderConfig, snapshot, held);
    progress.advanceProgress(0.03f, 1.0f);
    progress.tickProgress();
    appendResult(result, "- Reconfig Complete");
    return true;
}

int ReconfigCommand::fail(bool gateCleared)
{
    m_config.presets.record()["BuilderConfig"] = m_oldBuilderConfig;
    m_config.chain.built() = m_oldBuilderOutput;
    try {
        // Written back only when it differs, so a failure before the chain was touched does not
        // set the configuration again.
        if (m_config.chain.configText() != m_oldConfigText)
            m_config.chain.setConfigText(m_oldConfigText);
    } catch (const Kst::KstException&) {
        // The object lacks its "Config": nothing to put back.
    }
    if (gateCleared)
        m_config.autoSave.setAllowed(true);
    // A chain the command left half-built is never stored over the working copy.
    m_config.autoSave.setAutoSaveCountdown(0);
    return MoravexCommand::Error;
}
