/*
 * Converts between the state variables of a node's objects and JSON texts. Reading runs from
 * collect() through copyPresetObjectSvs() to copyTexts(), where a callback chooses the destination
 * of each SV; writing runs from apply() through setObjectSvs(), with or without the recalling
 * scope. Both directions share the member name ".rootSVs", which stands for the device itself and
 * is turned into an empty object name for lookups. Failures are absorbed per SV, per object or per
 * device, so the rest of a snapshot still goes through.
 */
#include "config/SettingsSnapshot.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "common/JsonRead.h"
#include "config/RecallingScope.h"
#include "laws/ControlLawStringFormat.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "statevars/SVBase.h"

#include <memory>
#include <vector>

namespace {

const Kst::ControlLawStringFormat& textFormat()
{
    // Built once on first use and not deleted, so the reference stays valid even while other
    // statics are destroyed at exit.
    static const Kst::ControlLawStringFormat* const format = new Kst::ControlLawStringFormat(
        6, Kst::StringFormat::StripZeros | Kst::ControlLawStringFormat::UseLawFormat
               | Kst::ControlLawStringFormat::ShowUnits);
    return *format;
}

// Drops a member that is null, not an object, or an object without entries; collect() uses it to
// clear the placeholders that operator[] creates.
void removeIfEmpty(Json::Value& parent, const std::string& member)
{
    const Json::Value& value = JsonRead::field(parent, member);
    if (parent.isObject() && parent.isMember(member) && (!value.isObject() || value.empty()))
        parent.removeMember(member);
}

} // namespace

const char* const SettingsSnapshot::RootSvs = ".rootSVs";

SettingsSnapshot::SettingsSnapshot(Kst::Node& node, const Kst::GlobalAddress& requester)
    : m_node(node)
    , m_requester(requester)
{
}

// An empty object name selects the device itself, which is how the ".rootSVs" entries are reached.
Kst::OxaObject& SettingsSnapshot::findObject(const std::string& vd, const std::string& object)
{
    Kst::OxaObject* found = m_node.getVDByName(vd, m_requester, true);
    if (!object.empty())
        found = found->getObjectByName(object, m_requester, true);
    return *found;
}

// The target callback returns the JSON object that takes the SV's text, or nullptr to leave the SV
// out.
bool SettingsSnapshot::copyTexts(const std::string& vd, const std::string& object,
                                 const std::function<Json::Value*(Kst::SVBase& sv)>& target)
{
    try {
        Kst::OxaObject::SvList svs;
        findObject(vd, object).listSvs(svs, m_requester);
        for (const auto& entry : svs) {
            Kst::SVBase* sv = entry.second;
            // Sensors are dropped before the callback is asked, so no caller has to filter them.
            Json::Value* texts = sv->isSensor() ? nullptr : target(*sv);
            // Texts written before a later SV throws stay in the destination; collect() therefore
            // removes the member when the copy fails.
            if (texts)
                (*texts)[sv->getName()] = std::string(sv->getValueString(m_requester, textFormat(), false));
        }
        return true;
    } catch (const std::exception&) {
        // No such object, or an SV the requester may not read: nothing is copied.
        return false;
    }
}

bool SettingsSnapshot::copyAllObjectSvs(Json::Value& texts, const std::string& vd, const std::string& object)
{
    // Starting from an empty object discards whatever the caller's value held.
    texts = Json::Value(Json::objectValue);
    return copyTexts(vd, object, [&texts](Kst::SVBase&) { return &texts; });
}

bool SettingsSnapshot::copyPresetObjectSvs(Json::Value& presetTexts, Json::Value& currentTexts, const std::string& vd,
                                           const std::string& object, bool withCurrent)
{
    presetTexts = Json::Value(Json::objectValue);
    // Without current texts the caller's value is left untouched.
    if (withCurrent)
        currentTexts = Json::Value(Json::objectValue);
    return copyTexts(vd, object, [&](Kst::SVBase& sv) -> Json::Value* {
        // The preset test comes first, so an SV that is in both preset and current lands in the
        // preset texts alone.
        if (sv.isInPreset())
            return &presetTexts;
        return withCurrent && sv.isInCurrent() ? &currentTexts : nullptr;
    });
}

// True means that the texts were an object and the target was found, not that each SV took its
// text; refused ones are passed over silently.
bool SettingsSnapshot::setObjectSvs(const Json::Value& texts, const std::string& vd, const std::string& object,
                                    bool recalling)
{
    if (!texts.isObject())
        return false;
    Kst::OxaObject* found = nullptr;
    try {
        found = &findObject(vd, object);
    } catch (const Kst::KstException&) {
        // No such device or object, or none the requester may see.
        return false;
    }
    // Declared outside the if so that the scope lasts until the function returns and covers the
    // whole loop.
    std::unique_ptr<RecallingScope> scope;
    if (recalling)
        scope = std::make_unique<RecallingScope>(*found);
    for (const std::string& name : texts.getMemberNames()) {
        const Json::Value& text = texts[name];
        if (!text.isString())
            continue;
        // The try sits inside the loop so that one refused name does not stop the names after it.
        try {
            Kst::SVBase* sv = found->getSv(found->getSvId(name, m_requester, true), m_requester);
            sv->setValueString(text.asString(), m_requester, true);
        } catch (const std::exception&) {
            // A name the object lacks, a text the law refuses or a refused
            // right leaves that SV as it was.
        }
    }
    return true;
}

bool SettingsSnapshot::pasteObjectSvs(const Json::Value& texts, const std::string& vd, const std::string& object)
{
    return setObjectSvs(texts, vd, object, true);
}

bool SettingsSnapshot::writeObjectSvs(const Json::Value& texts, const std::string& vd, const std::string& object)
{
    return setObjectSvs(texts, vd, object, false);
}

// Fills gaps in the live texts from the stored ones where the gap comes from a missing read right.
// If the stored texts hold "X", the live ones lack it and the requester may not read it, the
// stored "X" is kept; if the object no longer has an SV "X", the entry is dropped.
void SettingsSnapshot::keepUnreadable(Json::Value& live, const Json::Value& stored, const std::string& vd,
                                      const std::string& object)
{
    if (!stored.isObject())
        return;
    try {
        // The lookup uses the internal address, since the requester's own rights could hide the
        // very SVs this is about.
        const Kst::InternalAddress internal;
        Kst::OxaObject* found = m_node.getVDByName(vd, internal, true);
        if (!object.empty())
            found = found->getObjectByName(object, internal, true);
        for (const std::string& name : stored.getMemberNames()) {
            if (live.isMember(name) || !found->hasSvNamed(name, internal, true))
                continue;
            const Kst::UWord svId = found->getSvId(name, internal, true);
            // A readable SV missing from the live texts was left out on purpose, for example as a
            // preset SV or a sensor, so its stored text is not brought back.
            if (!found->hasSvAccessRights(m_requester, svId, Kst::OxaObject::RightReadSv))
                live[name] = stored[name];
        }
    } catch (const std::exception&) {
        // The device or object is gone, or the texts are no objects: the stored texts are all there is.
    }
}

// Walks the devices the requester can list, sorts their SVs into preset and global, then completes
// the global part from the stored one. Both outputs are reset first; without globals the global
// output becomes null.
void SettingsSnapshot::collect(Json::Value& preset, Json::Value& global, bool withGlobals,
                               const Json::Value& storedGlobal)
{
    preset = Json::Value(Json::objectValue);
    global = withGlobals ? Json::Value(Json::objectValue) : Json::Value();
    Json::Value unused;
    std::vector<Kst::UByte> vdIds;
    m_node.listVDs(vdIds, m_requester);
    for (const Kst::UByte vdId : vdIds) {
        Kst::VD* vd = nullptr;
        try {
            vd = m_node.getVD(vdId, m_requester);
        } catch (const Kst::KstException&) {
            // A device the requester may not see is left out.
            continue;
        }
        const std::string vdName = vd->getName();
        Json::Value& presetVd = preset[vdName];
        Json::Value& globalVd = withGlobals ? global[vdName] : unused;
        // The scratch value takes the place of the global device entry, so the copy code below
        // needs no second form; it is emptied for each device.
        if (!withGlobals)
            unused = Json::Value(Json::objectValue);
        // A copy that fails leaves its object out.
        const auto copyObject = [&](const std::string& member, const std::string& object) {
            if (!copyPresetObjectSvs(presetVd[member], globalVd[member], vdName, object, withGlobals)) {
                // Removal also clears texts copied before the failure, so no half-filled object
                // enters the snapshot.
                presetVd.removeMember(member);
                globalVd.removeMember(member);
            }
            removeIfEmpty(presetVd, member);
            removeIfEmpty(globalVd, member);
        };
        copyObject(RootSvs, std::string());
        Kst::OxaObject::ObjectList children;
        vd->listObjects(children, m_requester);
        for (const auto& child : children) {
            // The device's own SVs were just copied under ".rootSVs"; should the list contain the
            // device, it is not copied again.
            if (child.second != vd)
                copyObject(child.second->getName(), child.second->getName());
        }
        // Indexing created this entry beforehand, so a device with nothing to store has to be
        // taken out again.
        removeIfEmpty(preset, vdName);
        if (withGlobals)
            removeIfEmpty(global, vdName);
    }
    if (!withGlobals || !storedGlobal.isObject())
        return;
    for (const std::string& vdName : storedGlobal.getMemberNames()) {
        const Json::Value& storedVd = storedGlobal[vdName];
        // A device without live global texts takes its stored entry whole, with no check against
        // the node.
        if (!JsonRead::field(global, vdName).isObject()) {
            global[vdName] = storedVd;
            continue;
        }
        if (!storedVd.isObject())
            continue;
        for (const std::string& object : storedVd.getMemberNames()) {
            // Indexing creates a null member for an object the live snapshot lacks, and the stored
            // texts then fill it.
            Json::Value& liveObject = global[vdName][object];
            if (!liveObject.isObject()) {
                liveObject = storedVd[object];
                continue;
            }
            keepUnreadable(liveObject, storedVd[object], vdName, object == RootSvs ? std::string() : object);
        }
    }
}

// Globals are written without the recalling scope, presets with it. Entries that are not objects
// are skipped, and a null global or preset skips that half.
void SettingsSnapshot::apply(const Json::Value& preset, const Json::Value& global,
                             const std::function<void(Json::ArrayIndex count)>& presetProgress)
{
    const auto objectName = [](const std::string& member) { return member == RootSvs ? std::string() : member; };
    if (global.isObject()) {
        for (const std::string& vd : global.getMemberNames()) {
            if (!global[vd].isObject())
                continue;
            for (const std::string& object : global[vd].getMemberNames())
                writeObjectSvs(global[vd][object], vd, objectName(object));
        }
    }
    if (!preset.isObject())
        return;
    for (const std::string& vd : preset.getMemberNames()) {
        if (!preset[vd].isObject())
            continue;
        // An empty progress function is allowed; it tests false and no hook runs.
        const bool withProgress = presetProgress && vd == "Preset";
        // With three "Preset" objects the hook receives 3, 0, 0, 0; the zeros come whether or not
        // the paste worked.
        if (withProgress)
            presetProgress(preset[vd].size());
        for (const std::string& object : preset[vd].getMemberNames()) {
            pasteObjectSvs(preset[vd][object], vd, objectName(object));
            if (withProgress)
                presetProgress(0);
        }
    }
}

void SettingsSnapshot::wizardResetSettings(Json::Value& snapshot)
{
    snapshot = Json::Value(Json::objectValue);
    snapshot["Node"]["SetupWizardCurrentChoices"]["WizardHasStartedAtLeastOnce"] = "No";
    // The value is the text "null", not a JSON null, because setObjectSvs() skips values that are
    // not strings.
    snapshot["Node"]["Wizard"]["ChoicesFromLastSetupApply"] = "null";
}
