#include "config/PresetStorageSVCallback.h"

#include "config/MoravexConfig.h"

PresetStorageSVCallback::PresetStorageSVCallback(MoravexConfig& config)
    : m_config(config)
{
}

PresetStorageSVCallback::~PresetStorageSVCallback() = default;

void PresetStorageSVCallback::svChanged(Kst::OxaObject*, Kst::SVBase* sv, bool changed, const Kst::GlobalAddress&)
{
    m_config.noteSettingChanged(*sv, changed);
}

void PresetStorageSVCallback::childAdded(Kst::OxaObject*, Kst::OxaObject*, bool)
{
    m_config.tickProgress();
}

Kst::ObjectCallbackOwner* PresetStorageSVCallback::getOwner()
{
    return &m_config;
}
