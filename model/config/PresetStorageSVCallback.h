#pragma once

#include "objects/ObjectCallback.h"

class MoravexConfig;

// Attached to a virtual device of the node, it tells the configuration object
// of every changed setting below it (for the autosave) and of every object
// added to it (for the progress of a rebuild). The configuration object owns it.
class PresetStorageSVCallback : public Kst::ObjectCallback
{
public:
    explicit PresetStorageSVCallback(MoravexConfig& config);
    ~PresetStorageSVCallback() override;

    void svChanged(Kst::OxaObject* object, Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source) override;
    void childAdded(Kst::OxaObject* object, Kst::OxaObject* child, bool flag) override;
    Kst::ObjectCallbackOwner* getOwner() override;

private:
    MoravexConfig& m_config;
};
