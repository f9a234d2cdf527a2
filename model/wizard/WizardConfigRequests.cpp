/*
 * Builds JSON requests with a method, params and an id, and hands them to the shared
 * MoravexCommand registry. Most callers send and return, then poll sentCommandEnd(), which
 * combines the registry's idle state with the configuration object's status text. rebuild() is the
 * exception: it needs an idle registry before and after sending, and reads the reply from the
 * object's "Result" at once. Templates and the loaded builder configuration are reached directly
 * through the object's C++ type, without a request.
 */
#include "wizard/WizardConfigRequests.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "common/ChildObject.h"
#include "common/JsonRead.h"
#include "common/MoravexCommand.h"
#include "common/ObjectSvTexts.h"
#include "common/SignalChainConfig.h"
#include "config/ConfigMethods.h"
#include "config/MoravexConfig.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/VD.h"
#include "wizard/WizardChoiceRecord.h"
#include "wizard/WizardContext.h"

namespace {

const char* const ConfigObjectName = "Config";

Json::Value presetZero()
{
    // The preset number travels as the text "0", not as a JSON number; setPresetName() appends the
    // name behind it, giving ["0", name].
    Json::Value params(Json::arrayValue);
    params.append("0");
    return params;
}

} // namespace

WizardConfigRequests::WizardConfigRequests(WizardContext& context)
    : m_context(context)
{
}

void WizardConfigRequests::send(const char* method, const Json::Value& params, const char* id)
{
    Json::Value request(Json::objectValue);
    request["method"] = method;
    request["params"] = params;
    request["id"] = id;
    // The null first argument means that no console is given, which is why rebuild() looks for its
    // reply in the configuration object.
    MoravexCommand::instance().execute(nullptr, request);
}

Kst::OxaObject& WizardConfigRequests::configObject()
{
    return findChildObject(m_context.node(), ConfigObjectName);
}

void WizardConfigRequests::storePreset()
{
    send(ConfigMethods::Store, presetZero(), "fwID_storeWiz");
}

void WizardConfigRequests::loadPreset()
{
    send(ConfigMethods::Load, presetZero(), "fwID_loadWiz");
}

void WizardConfigRequests::enableAutoSave(bool enable)
{
    Json::Value params(Json::arrayValue);
    // Sent as the number 1 or 0, not as a JSON bool.
    params.append(enable ? 1 : 0);
    send(ConfigMethods::EnDisAutoSave, params, "fwID_autoSaveWiz");
}

void WizardConfigRequests::setPresetName(const std::string& name)
{
    Json::Value params = presetZero();
    params.append(name);
    send(ConfigMethods::SetPresetName, params, "fwID_SetupWizardAutoNamePreset");
}

void WizardConfigRequests::sendReconfig(const Json::Value& built)
{
    Json::Value params(Json::arrayValue);
    // The built configuration is the only parameter here, whereas rebuild() puts the word
    // "Builder" in front of its configuration.
    params.append(built);
    send(ConfigMethods::Reconfig, params, "AutoEqReconfig");
}

void WizardConfigRequests::rebuild(const Json::Value& builderConfig)
{
    MoravexCommand& registry = MoravexCommand::instance();
    // Bands are written right after the rebuild: never into an old chain or
    // one another command is still changing.
    if (!registry.isIdle())
        throw Kst::KstException("Error: Configuration is busy.");
    // Without a console the reply goes to the configuration object's Result.
    Kst::OxaObject& config = configObject();
    // The same id is sent and later compared with the reply, by content, to tell this request's
    // answer from another one in "Result".
    static const char* const requestId = "SetupWizardApplyReconfig";
    Json::Value params(Json::arrayValue);
    params.append("Builder");
    params.append(builderConfig);
    send(ConfigMethods::Reconfig, params, requestId);
    // A registry that is still busy has not finished the rebuild, so "Result" could not yet be
    // read as its answer and the caller must not go on to write bands.
    if (!registry.isIdle())
        throw Kst::KstException("Error: Configuration is busy.");

    const Kst::InternalAddress internal;
    Json::Value reply;
    parseJsonText(svSettingText(WizardContext::svNamed(config, "Result"), internal), reply, true);
    // A reply without an id, or with a different one, belongs to some other request and counts as
    // no reply.
    if (JsonRead::field(reply, "id") != requestId)
        throw Kst::KstException("Error: Reconfig gave no reply.");
    const Json::Value& error = JsonRead::field(reply, "error");
    // A text error becomes the exception's message as it stands; an error object is written out as
    // JSON so that its details are kept.
    if (!error.isNull())
        throw Kst::KstException(error.isString() ? error.asString() : error.toStyledString());
}

Json::Value WizardConfigRequests::loadedBuilderConfig()
{
    Kst::OxaObject& object = configObject();
    // The object is found by name only, so its type has to be checked before the builder
    // configuration can be read.
    auto* config = dynamic_cast<SignalChainConfig*>(&object);
    if (!config)
        throw Kst::BadProcessingObjectTypeException(object.getClassId());
    return config->getBuilderConfig();
}

void WizardConfigRequests::loadBuilderTemplates()
{
    Kst::OxaObject& node = m_context.node();
    const Kst::InternalAddress internal;
    // A node without a configuration object, or with one of another type, is passed over quietly;
    // there are no templates to load then.
    if (!node.hasObjectNamed(ConfigObjectName, internal, true))
        return;
    if (auto* config = dynamic_cast<MoravexConfig*>(node.getObjectByName(ConfigObjectName, internal, true))) {
        Json::Value ignored;
        config->chain().loadTemplates(ignored);
    }
}

std::string WizardConfigRequests::commandStatus()
{
    const Kst::InternalAddress internal;
    // The node is checked before its object, because node() throws while the wizard has no parent.
    if (!m_context.hasNode() || !m_context.node().hasObjectNamed(ConfigObjectName, internal, true))
        return std::string();
    return svSettingText(WizardContext::svNamed(configObject(), "Command:Status"), internal);
}

WizardConfigRequests::CommandEnd WizardConfigRequests::sentCommandEnd(const std::string& command)
{
    // Idle is tested before the status is read, since the status may still describe an earlier
    // command while ours is queued.
    if (!MoravexCommand::instance().isIdle())
        return CommandEnd::Pending;
    const std::string status = commandStatus();
    // For the command "Load", "Load:Complete" gives Complete and "Load:Error" gives Error. Other
    // text, such as "Store:Complete" or an empty status, stays Pending, so a caller that polls
    // needs its own limit on the wait.
    if (status == command + ":Complete")
        return CommandEnd::Complete;
    if (status == command + ":Error")
        return CommandEnd::Error;
    return CommandEnd::Pending;
}

void WizardConfigRequests::resetPresetObjectSVs(const std::string& objectName)
{
    WizardContext::swallowFailures("preset object reset", [&] {
        const Kst::InternalAddress internal;
        Kst::VD* preset = m_context.device()->getNode().getVDByName("Preset", internal, true);
        // A preset without this object has nothing to reset and leaves no log line, unlike an
        // exception, which swallowFailures logs.
        if (!preset->hasObjectNamed(objectName, internal, true))
            return;
        WizardChoiceRecord::resetToDefaults(*preset->getObjectByName(objectName, internal, true));
    });
}
