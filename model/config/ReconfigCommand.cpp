#include "config/ReconfigCommand.h"

#include "common/MoravexCommand.h"
#include "config/MoravexConfig.h"
#include "config/MoravexConfigBuilder.h"

namespace {

const char* const MeasuringObject = "ViraRI";
const char* const MeasuringMode = "ViraRI";
const char* const NoValidConfig = "- Reconfig Failed - No Valid Config found";

bool isEmptyConfiguration(const Json::Value& built)
{
    Json::Value empty(Json::objectValue);
    empty["isEmpty"] = true;
    return built == empty;
}

// Puts the builder's mode back on every way out.
class BuildModeScope
{
public:
    BuildModeScope(MoravexConfigBuilder& builder, const std::string& mode)
        : m_builder(builder)
        , m_previous(builder.buildMode())
    {
        m_builder.setBuildMode(mode);
    }
    ~BuildModeScope() { m_builder.setBuildMode(m_previous); }
    BuildModeScope(const BuildModeScope&) = delete;
    BuildModeScope& operator=(const BuildModeScope&) = delete;

private:
    MoravexConfigBuilder& m_builder;
    std::string m_previous;
};

} // namespace

ReconfigCommand::ReconfigCommand(MoravexConfig& config)
    : m_config(config)
{
}

ReconfigCommand::Request ReconfigCommand::read(const Json::Value& params)
{
    Request request;
    Json::ArrayIndex configurationIndex = 0;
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

bool ReconfigCommand::isRebuildOf(const Json::Value& built)
{
    if (isEmptyConfiguration(built))
        return true;
    if (!built.isObject() || !built[".builderConfig"].isObject())
        return false;
    MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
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
    Json::Value& record = m_config.presetRecord();
    m_oldBuilderConfig = m_config.getBuilderConfig();
    record["BuilderConfig"] = Json::Value();
    m_oldBuilderOutput = m_config.builderOutput();
    m_oldConfigText = m_config.configText();
    bool gateCleared = false;
    try {
        const Request request = read(params);
        if (!buildGiven(request, result))
            return fail(false);

        m_config.startProgress();
        m_config.setAutoSaveAllowed(false);
        gateCleared = true;

        bool built = request.builder;
        if (!built && !request.configuration.isObject()) {
            if (!m_config.loadBuilderTemplates(result)) {
                MoravexConfig::appendResult(result, "- Config Failed - Builder default could not be loaded");
                return fail(true);
            }
            record["BuilderConfig"] = MoravexConfigBuilder::instance().defaultConfig();
            if (!m_config.runBuilder(m_config.getBuilderConfig(), result)) {
                MoravexConfig::appendResult(result, "- failed to build from default builder");
                return fail(true);
            }
            built = true;
            m_config.advanceProgress(0.05f, 1.0f);
            m_config.tickProgress();
        }
        const Json::Value& source = built ? m_config.builderOutput() : request.configuration;
        if (!replaceChain(request, source, result)) {
            MoravexConfig::appendResult(result, "- failed reconfigure");
            return fail(true);
        }
        if (!built)
            m_config.builderOutput() = request.configuration;

        Json::Value& output = m_config.builderOutput();
        if (output.isNull()) {
            output = Json::Value(Json::objectValue);
            output["isEmpty"] = true;
        }
        std::string text;
        writeJsonText(output, text, true);
        m_config.setConfigText(text);
        m_config.setPresetIsModified(true);
        m_config.setAutoSaveCountdown(MoravexConfig::LoadedPresetSaveMs);
        m_config.setAutoSaveAllowed(true);
        return MoravexCommand::Complete;
    } catch (...) {
        MoravexConfig::appendResult(result, NoValidConfig);
        return fail(gateCleared);
    }
}

bool ReconfigCommand::buildGiven(const Request& request, Json::Value& result)
{
    Json::Value& builderConfig = m_config.presetRecord()["BuilderConfig"];
    if (request.builder) {
        builderConfig = request.configuration;
        m_config.adjustForHardwareVersion(builderConfig);
        if (m_config.runBuilder(builderConfig, result))
            return true;
        MoravexConfig::appendResult(result, "- failed in runConfig");
        return false;
    }
    if (!request.configuration.isObject())
        return true;
    // A built configuration is only taken as the builder would make it.
    if (!m_config.loadBuilderTemplates(result) || !isRebuildOf(request.configuration)) {
        MoravexConfig::appendResult(result, NoValidConfig);
        return false;
    }
    builderConfig = request.configuration.get(".builderConfig", Json::Value());
    return true;
}

bool ReconfigCommand::replaceChain(const Request& request, const Json::Value& source, Json::Value& result)
{
    Json::Value& globalSettings = m_config.globals()["globals"]["Settings"];
    Json::Value snapshot;
    m_config.collectSettings(snapshot, globalSettings, true);
    m_config.advanceProgress(0.05f, 1.0f);
    m_config.tickProgress();
    m_config.advanceProgress(0.3f, 1.0f);

    if (!m_config.applyBuilderOutput(source, result))
        return false;

    m_config.advanceProgress(0.15f, 1.0f);
    Json::Value hwlOnOff;
    m_config._makeListOfHwlOnOff(m_oldBuilderConfig, snapshot, hwlOnOff);
    m_config.applySettings(snapshot, globalSettings);
    Json::Value linked;
    m_config.listLinkedObjects(m_oldBuilderConfig, linked);
    m_config.applyLinkedObjectSettings(snapshot, linked);
    const Json::Value& newBuilderConfig = m_config.getBuilderConfig();
    m_config.applyCrossoverDefaults(m_oldBuilderConfig, newBuilderConfig);
    if (!request.usePresetMutes)
        m_config.pasteObjectSvs(MoravexConfig::muteRecord(), "Preset", "ZoneGains");
    m_config.refreshPresetVd();
    m_config._processListOfHwlOnOff(newBuilderConfig, snapshot, hwlOnOff);
    m_config.advanceProgress(0.03f, 1.0f);
    m_config.tickProgress();
    MoravexConfig::appendResult(result, "- Reconfig Complete");
    return true;
}

int ReconfigCommand::fail(bool gateCleared)
{
    m_config.presetRecord()["BuilderConfig"] = m_oldBuilderConfig;
    m_config.builderOutput() = m_oldBuilderOutput;
    try {
        if (m_config.configText() != m_oldConfigText)
            m_config.setConfigText(m_oldConfigText);
    } catch (...) {
    }
    if (gateCleared)
        m_config.setAutoSaveAllowed(true);
    // A chain the command left half-built is never stored over the working copy.
    m_config.setAutoSaveCountdown(0);
    return MoravexCommand::Error;
}
