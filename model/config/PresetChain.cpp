/*
 * Turns a builder configuration into a running signal chain and keeps the built JSON in between.
 * runBuilder fills m_built through the shared MoravexConfigBuilder; applyBuilderOutput lays out
 * designs with PresetChainDesign, clears the preset virtual device and instantiates them. Neither
 * calls the other, and applyBuilderOutput works on its argument, not on m_built. Both report a
 * failure as text in the caller's result along with false.
 */
#include "config/PresetChain.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "common/JsonRead.h"
#include "common/ModelPaths.h"
#include "common/MoravexCommand.h"
#include "config/AppendResult.h"
#include "config/ConfigNode.h"
#include "config/ConfigProgress.h"
#include "config/InactiveScope.h"
#include "config/MoravexConfigBuilder.h"
#include "config/PresetChainDesign.h"
#include "config/ReadStreamToString.h"
#include "laws/ControlLawStringFormat.h"
#include "objects/Node.h"
#include "objects/VD.h"
#include "parsers/DeviceDesign.h"
#include "statevars/SVBase.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

PresetChain::PresetChain(Kst::OxaObject& config, Kst::UWord configTextSvId, ConfigProgress& progress)
    : m_config(config)
    , m_configTextSvId(configTextSvId)
    , m_progress(progress)
{
}

// Only a JSON true counts, not the text "true" or a number. Null is not marked either, so
// applyBuilderOutput tests for it separately.
bool PresetChain::isMarkedEmpty(const Json::Value& built)
{
    const Json::Value& empty = JsonRead::field(built, "isEmpty");
    return empty.isBool() && empty.asBool();
}

void PresetChain::markEmptyWhenNone()
{
    if (!m_built.isNull())
        return;
    m_built = Json::Value(Json::objectValue);
    m_built["isEmpty"] = true;
}

Json::Value PresetChain::muteRecord()
{
    Json::Value mutes(Json::objectValue);
    for (int channel = 1; channel <= 6; ++channel)
        mutes["Channel_" + std::to_string(channel) + "_Mute"] = "On";
    return mutes;
}

bool PresetChain::applyBuilderOutput(const Json::Value& built, Json::Value& result)
{
    try {
        Kst::Node& node = configNode(m_config);
        if (built.isNull() || isMarkedEmpty(built)) {
            // An empty chain is still a virtual device, only without children, because refresh
            // looks it up after the design is instantiated.
            clearPresetVd(node);
            Kst::DeviceDesign design(0, Kst::OxaString());
            design.addInstance(PresetVdId, PresetVdClassId, Kst::OxaString("Preset"), Kst::OxaObjectSettings());
            instantiateDesign(design);
            appendResult(result, "- Empty Config Complete");
            return true;
        }
        // jsoncpp allows a lookup by name only on an object or null, so other types are replaced
        // by null and end in the message below.
        const Json::Value& grids = built.isObject() ? built["gridsOA"] : Json::Value::nullSingleton();
        if (!grids.isArray()) {
            appendResult(result, "- Reconfig Failed - No Config Grids Arrays");
            return false;
        }
        // Every design is laid out and every wire checked before the old
        // chain goes: a wiring failure keeps it.
        std::vector<std::unique_ptr<Kst::DeviceDesign>> designs;
        for (const Json::Value& grid : grids) {
            if (!grid.isObject() || !grid["Map"].isArray() || grid["Map"].empty())
                continue;
            auto design = std::make_unique<Kst::DeviceDesign>(0, Kst::OxaString());
            std::string failure;
            if (!PresetChainDesign(built, grid["Map"]).build(*design, failure)) {
                result = failure;
                return false;
            }
            // Throws for a class the object factory does not know, here while the old chain still
            // stands.
            checkClassesKnown(*design);
            designs.push_back(std::move(design));
        }
        for (const std::unique_ptr<Kst::DeviceDesign>& design : designs) {
            clearPresetVd(node);
            std::size_t objects = 0;
            for (const auto& instance : design->getInstances())
                objects += instance.getChildren().size();
            m_progress.advanceProgress(0.0f, static_cast<float>(objects));
            instantiateDesign(*design);
        }
        appendResult(result, "- Reconfig Complete");
        return true;
    } catch (const Kst::KstException& failure) {
        appendResult(result, std::string("- Reconfig Failed: ") + failure.what());
        return false;
    }
}

void PresetChain::instantiateDesign(Kst::DeviceDesign& design)
{
    design.instantiate(configNode(m_config));
    m_progress.advanceProgress(0.4f, 1.0f);
    m_progress.tickProgress();
    refresh();
    m_progress.advanceProgress(0.05f, 1.0f);
    m_progress.tickProgress();
}

void PresetChain::refresh()
{
    Kst::VD* vd = configNode(m_config).getVD(PresetVdId, Kst::InternalAddress());
    // Lives to the end of the function, so the whole refresh happens inside it.
    InactiveScope inactive(*vd);
    vd->refreshSvs(true);
}

void PresetChain::clear()
{
    clearPresetVd(configNode(m_config));
}

bool PresetChain::loadTemplates(Json::Value& result)
{
    if (m_templatesLoaded)
        return true;
    std::ifstream stream(getModelPaths().templatesFile, std::ios::binary);
    std::string text;
    readStreamToString(stream, text);
    Json::Value templates;
    // The end-of-file flag is asked for because a stream that stopped earlier has not delivered
    // the whole text.
    if (!stream.eof() || !parseJsonText(text, templates, false) || !templates.isObject()) {
        appendResult(result, "- Config Builder - problem while loading Builder templates");
        return false;
    }
    MoravexConfigBuilder::instance().setTemplates(templates);
    // Set only after success, so a failed load is tried again on the next call.
    m_templatesLoaded = true;
    return true;
}

bool PresetChain::runBuilder(const Json::Value& builderConfig, Json::Value& result)
{
    // The previous result is dropped first, so after a failure m_built is null and not the old
    // preset's. A null builderConfig also leaves it null but counts as success, and
    // applyBuilderOutput turns null into an empty chain.
    m_built = Json::Value();
    if (!loadTemplates(result))
        return false;
    if (builderConfig.isNull())
        return true;
    MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    // The builder is shared, so the lock is held until return: lastFailure and lastError must
    // still belong to this run when they are read.
    const auto session = builder.lockSession();
    Json::Value built;
    // Building goes into a local value, so output of a failed run does not reach m_built.
    if (builder.buildConfig(built, builderConfig)) {
        m_built.swap(built);
        return true;
    }
    appendResult(result, "- Config Builder - problem while running Builder - " + builder.lastFailure() + " - "
                             + builder.lastError());
    return false;
}

void PresetChain::adjustForHardwareVersion(Json::Value& builderConfig)
{
    if (builderConfig.isNull())
        return;
    const Kst::InternalAddress internal;
    Kst::VD& nodeVd = *configNode(m_config).getNodeVD();
    const double version =
        nodeVd.getSv(nodeVd.getSvId("HardwareVersion", internal, true), internal)->getValueUnits(internal, false);
    // Only a version that rounds to 0 goes on: 0.4 does, while 0.5 rounds to 1 and leaves the
    // sources as configured.
    if (std::lround(version) != 0)
        return;
    const MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    // Inputs count from 1 and sources from 0, so input 1 gets source 0 and input 7 gets source 6.
    for (int input = 1; input <= 7; ++input)
        builder.setInputSource(builderConfig, input, input - 1);
}

std::string PresetChain::configText()
{
    const Kst::InternalAddress internal;
    return m_config.getSv(m_configTextSvId, internal)
        ->getValueString(internal, Kst::ControlLawStringFormat(6, 0), false);
}

void PresetChain::setConfigText(const std::string& text)
{
    m_config.setSvValue<Kst::OxaString>(m_configTextSvId, Kst::OxaString(text), Kst::InternalAddress());
}

// Changes to m_built do not reach the text by themselves, so this call has to follow them.
void PresetChain::showBuilt()
{
    std::string text;
    writeJsonText(m_built, text, true);
    setConfigText(text);
}
