#pragma once

#include <json/json.h>

#include <functional>
#include <string>

namespace Kst {
class GlobalAddress;
class SVBase;
class Node;
class OxaObject;
} // namespace Kst

// The settings of a node's objects as texts and back: per object a JSON
// object of SV name to display text (the law's own format, precision 6,
// trailing zeros stripped, with units), and per node a snapshot VD name ->
// object name (".rootSVs" for the VD's own SVs) -> such texts. Every lookup,
// read and write goes through the requester, so an SV it may not read is
// not copied and one it may not set is skipped like a refused text. Nothing
// here throws to the caller.
class SettingsSnapshot
{
public:
    static const char* const RootSvs;

    SettingsSnapshot(Kst::Node& node, const Kst::GlobalAddress& requester);

    // Every non-sensor SV of the object.
    bool copyAllObjectSvs(Json::Value& texts, const std::string& vd, const std::string& object);
    // In-preset SVs into the preset texts; with current, the other in-current
    // SVs into the current texts.
    bool copyPresetObjectSvs(Json::Value& presetTexts, Json::Value& currentTexts, const std::string& vd,
                             const std::string& object, bool withCurrent);
    // Sets the named SVs from their texts under the object's recalling flag;
    // false when the texts are no object or the object is not found.
    bool pasteObjectSvs(const Json::Value& texts, const std::string& vd, const std::string& object);
    // The same without the recalling flag.
    bool writeObjectSvs(const Json::Value& texts, const std::string& vd, const std::string& object);

    // The preset snapshot and, with globals, the global one completed from the
    // stored global snapshot: what the node lacks now, and what the requester
    // may not read, keeps its stored entry.
    void collect(Json::Value& preset, Json::Value& global, bool withGlobals, const Json::Value& storedGlobal);
    // The globals first, written plainly; then the preset's objects, each
    // pasted. The hook runs before the "Preset" objects with their count and
    // after each of them with none.
    void apply(const Json::Value& preset, const Json::Value& global,
               const std::function<void(Json::ArrayIndex count)>& presetProgress);

    // {"Node": {"SetupWizardCurrentChoices": {"WizardHasStartedAtLeastOnce": "No"},
    //           "Wizard": {"ChoicesFromLastSetupApply": "null"}}}.
    static void wizardResetSettings(Json::Value& snapshot);

private:
    Kst::OxaObject& findObject(const std::string& vd, const std::string& object);
    // The display text of every non-sensor SV the requester may read, into
    // the texts the target names for it (none: left out).
    bool copyTexts(const std::string& vd, const std::string& object,
                   const std::function<Json::Value*(Kst::SVBase& sv)>& target);
    bool setObjectSvs(const Json::Value& texts, const std::string& vd, const std::string& object, bool recalling);
    void keepUnreadable(Json::Value& live, const Json::Value& stored, const std::string& vd, const std::string& object);

    Kst::Node& m_node;
    const Kst::GlobalAddress& m_requester;
};
