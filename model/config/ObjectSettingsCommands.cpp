/*
 * Answers the commands that copy an object's settings out as JSON, paste them back, and store,
 * restore or reset the wizard's choices. Copy and paste first read the device and object names
 * from the params, then hand the work to the settings texts under the requester's address, and
 * report a failure as Error with a reason in the result. Objects whose name starts with "Hwl" take
 * a longer paste that writes the settings with "Hwl" off and sets the wanted value last.
 */
#include "config/ObjectSettingsCommands.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "common/MoravexCommand.h"
#include "config/ConfigAccess.h"
#include "config/InactiveScope.h"
#include "config/SettingsTexts.h"
#include "config/WizardChoiceRecordKeeper.h"
#include "objects/Node.h"
#include "objects/VD.h"
#include "statevars/SVBase.h"

namespace {

// A missing entry reads as null, so one isString() test covers both absent and mistyped params. vd
// and object are written only when both pass.
bool objectAddress(const Json::Value& params, std::string& vd, std::string& object, Json::Value& result)
{
    if (!params[0].isString()) {
        result = "missing or invalid 'vdName' param";
        return false;
    }
    if (!params[1].isString()) {
        result = "missing or invalid 'poName' param";
        return false;
    }
    vd = params[0].asString();
    object = params[1].asString();
    return true;
}

std::string notFound(const std::string& vd, const std::string& object)
{
    return "no processing object found at " + vd + "\\" + object;
}

} // namespace

ObjectSettingsCommands::ObjectSettingsCommands(ConfigAccess& config)
    : m_config(config)
{
}

int ObjectSettingsCommands::copy(const Kst::GlobalAddress& requester, const Json::Value& params, Json::Value& result,
                                 bool all)
{
    std::string vd;
    std::string object;
    if (!objectAddress(params, vd, object, result))
        return MoravexCommand::Error;
    Json::Value texts;
    // Receives copyPreset's second output, which the answer does not carry.
    Json::Value unused;
    const bool copied = all ? m_config.texts.copyAll(texts, vd, object, requester)
                            : m_config.texts.copyPreset(texts, unused, vd, object, false, requester);
    if (!copied) {
        result = notFound(vd, object);
        return MoravexCommand::Error;
    }
    // The node's password never leaves in an answer.
    if (texts.isObject())
        texts.removeMember("Password");
    result = texts;
    return MoravexCommand::Complete;
}

// Turns the lookups' exceptions into null, so pasteHwl can stop before it has written anything.
Kst::OxaObject* ObjectSettingsCommands::findObject(const std::string& vd, const std::string& object,
                                                   const Kst::GlobalAddress& requester)
{
    try {
        Kst::VD* found = m_config.node().getVDByName(Kst::OxaString(vd), requester, true);
        return found->getObjectByName(Kst::OxaString(object), requester, true);
    } catch (const Kst::KstException&) {
        // No such device or object, or none the requester may see.
        return nullptr;
    }
}

int ObjectSettingsCommands::copyObjectSvs(Kst::Console*, const Kst::GlobalAddress& requester, const Json::Value& params,
                                          Json::Value&, Json::Value& result)
{
    return copy(requester, params, result, false);
}

int ObjectSettingsCommands::copyObjectSvs2(Kst::Console*, const Kst::GlobalAddress& requester,
                                           const Json::Value& params, Json::Value&, Json::Value& result)
{
    return copy(requester, params, result, true);
}

int ObjectSettingsCommands::pasteObjectSvs(Kst::Console*, const Kst::GlobalAddress& requester,
                                           const Json::Value& params, Json::Value&, Json::Value& result)
{
    std::string vd;
    std::string object;
    if (!objectAddress(params, vd, object, result))
        return MoravexCommand::Error;
    const Json::Value& texts = params[2];
    if (!texts.isObject()) {
        result = "missing or invalid 'poSettings' param";
        return MoravexCommand::Error;
    }
    // A prefix test: "Hwl" and "Hwl2" take the special path, "XHwl" the plain one. compare()
    // clamps its length, so a shorter name such as "Hw" is no error and simply differs.
    const bool pasted = object.compare(0, 3, "Hwl") == 0 ? pasteHwl(texts, vd, object, requester)
                                                         : m_config.texts.paste(texts, vd, object, requester);
    if (!pasted) {
        result = notFound(vd, object);
        return MoravexCommand::Error;
    }
    return MoravexCommand::Complete;
}

// Pastes twice with "Hwl" forced off, first with the chain as it is, then inside an InactiveScope,
// and writes the requested "Hwl" last. True needs both pastes and the chain lookup to succeed; the
// outcome of the last write does not count.
bool ObjectSettingsCommands::pasteHwl(const Json::Value& texts, const std::string& vd, const std::string& object,
                                      const Kst::GlobalAddress& requester)
{
    Kst::OxaObject* target = findObject(vd, object, requester);
    if (!target)
        return false;
    const Json::Value& on = texts["Hwl"];
    // Read from the caller's texts because the copy below has its "Hwl" overwritten.
    const std::string hwl = on.isString() ? on.asString() : std::string();
    // The filters take their settings while the suppressor is off.
    Json::Value off = texts;
    off["Hwl"] = "Off";
    bool pasted = m_config.texts.paste(off, vd, object, requester);
    try {
        Kst::VD* chain = m_config.node().getVDByName(Kst::OxaString("Preset"), Kst::InternalAddress(), true);
        // Lives to the end of the try block, so it is gone before "Hwl" is written back below.
        InactiveScope inactive(*chain);
        // The paste stands left of && so that it runs even when the first one failed; with the
        // operands swapped it would be skipped.
        pasted = m_config.texts.paste(off, vd, object, requester) && pasted;
    } catch (const Kst::KstException&) {
        // No signal chain to hold inactive.
        pasted = false;
    }
    // Runs after failed pastes too, since the first may already have switched "Hwl" off.
    try {
        target->getSv(target->getSvId(Kst::OxaString("Hwl"), requester, true), requester)
            ->setValueString(Kst::OxaString(hwl), requester, true);
    } catch (const Kst::KstException&) {
        // An object without "Hwl", or a text or right it refuses: the paste answers alone.
    }
    return pasted;
}

// The three wizard commands read no params and leave the result untouched. They answer Complete
// whenever the call returns, and an exception from it passes to the caller.
int ObjectSettingsCommands::wizardChoicesStoreCommand(Kst::Console*, const Kst::GlobalAddress&, const Json::Value&,
                                                      Json::Value&, Json::Value&)
{
    m_config.wizard().wizardChoicesStore();
    return MoravexCommand::Complete;
}

int ObjectSettingsCommands::wizardChoicesRestoreCommand(Kst::Console*, const Kst::GlobalAddress&, const Json::Value&,
                                                        Json::Value&, Json::Value&)
{
    m_config.wizard().wizardChoicesRestore();
    return MoravexCommand::Complete;
}

int ObjectSettingsCommands::wizardChoicesDefaultCommand(Kst::Console*, const Kst::GlobalAddress&, const Json::Value&,
                                                        Json::Value&, Json::Value&)
{
    m_config.wizard().wizardChoicesDefault();
    return MoravexCommand::Complete;
}
