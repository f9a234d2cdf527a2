#pragma once

#include "values/OxaType.h"

#include <string>

namespace Kst {
class Node;
class OxaObject;
class SVBase;
} // namespace Kst

// The node's "Settings" object as the configuration object uses it: the
// loaded preset's id and name, its modified flag, the recall list and the
// notice of a preset's new name. Found when the model starts; before that
// every access throws Kst::KstException.
class NodeSettings
{
public:
    // Kst::KstException when the node has no such object with the preset state.
    void find(Kst::Node& node);
    void forget();
    Kst::OxaObject& object();
    // Whether the SV is the modified flag itself.
    bool isModifiedFlag(Kst::SVBase& sv) const;

    // A text SV as the model reads and writes it.
    std::string text(const char* name);
    void setText(const char* name, const std::string& text);
    std::string loadedPresetId();
    void setPresetIsModified(bool modified);
    bool isPresetModified();
    // Whether the recall list offers the preset: all of them above 25.
    bool isInRecallList(unsigned long number);
    bool isInRecallList(const std::string& text);
    // {"name": name, "presetID": id} into "PresetNameChange".
    void notifyPresetName(const std::string& name, const std::string& id);

private:
    Kst::OxaObject* m_object = nullptr;
    Kst::UWord m_modifiedId = 0;
    Kst::UWord m_loadedIdId = 0;
};
