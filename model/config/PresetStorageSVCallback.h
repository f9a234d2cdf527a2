#pragma once

#include "objects/ObjectCallback.h"

class AutoSave;
class ConfigProgress;

// Attached to a virtual device of the node, it tells the autosave of every
// changed setting below it and the running command's progress of every
// object added to it (a rebuild). The configuration object owns it.
class PresetStorageSVCallback : public Kst::ObjectCallback
{
public:
    PresetStorageSVCallback(AutoSave& autoSave, ConfigProgress& progress, Kst::ObjectCallbackOwner& owner);
    ~PresetStorageSVCallback() override;

    void svChanged(Kst::OxaObject* object, Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source) override;
    void childAdded(Kst::OxaObject* object, Kst::OxaObject* child, bool flag) override;
    Kst::ObjectCallbackOwner* getOwner() override;

private:
    AutoSave& m_autoSave;
    ConfigProgress& m_progress;
    Kst::ObjectCallbackOwner& m_owner;
};
