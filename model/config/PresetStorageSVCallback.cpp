/*
 * Passes object-tree callbacks on: a value callback goes to the autosave together with its changed
 * flag, and an added child becomes one progress tick. It holds references only, so the autosave,
 * progress and owner must outlive it.
 */
#include "config/PresetStorageSVCallback.h"

#include "config/AutoSave.h"
#include "config/ConfigProgress.h"

PresetStorageSVCallback::PresetStorageSVCallback(AutoSave& autoSave, ConfigProgress& progress,
                                                 Kst::ObjectCallbackOwner& owner)
    : m_autoSave(autoSave)
    , m_progress(progress)
    , m_owner(owner)
{
}

PresetStorageSVCallback::~PresetStorageSVCallback() = default;

void PresetStorageSVCallback::svChanged(Kst::OxaObject*, Kst::SVBase* sv, bool changed, const Kst::GlobalAddress&)
{
    m_autoSave.noteSettingChanged(*sv, changed);
}

void PresetStorageSVCallback::childAdded(Kst::OxaObject*, Kst::OxaObject*, bool)
{
    m_progress.tickProgress();
}

Kst::ObjectCallbackOwner* PresetStorageSVCallback::getOwner()
{
    return &m_owner;
}
