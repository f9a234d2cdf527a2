/*
 * Arms a countdown from changed settings and commands, and runs it down in tick until it executes
 * a Store of preset 0. A change that arms it starts the full wait again, so a run of quick changes
 * ends in one store. Disabling drops a running wait at the next tick.
 */
#include "config/AutoSave.h"

#include "common/MoravexCommand.h"
#include "config/ConfigMethods.h"
#include "config/NodeSettings.h"
#include "statevars/SVBase.h"

#include <algorithm>

AutoSave::AutoSave(NodeSettings& settings)
    : m_settings(settings)
{
}

void AutoSave::noteSettingChanged(Kst::SVBase& sv, bool changed)
{
    if (!isAutoSaveEnabled() || sv.isSensor() || !changed)
        return;
    const bool inPreset = sv.isInPreset();
    const bool inCurrent = sv.isInCurrent();
    if (inPreset) {
        m_settings.setPresetIsModified(true);
        m_countdown = DelayMs;
    }
    if (inCurrent) {
        if (m_settings.isModifiedFlag(sv))
            return;
        if (!inPreset) {
            m_countdown = DelayMs;
            m_storePending = true;
        }
    }
}

void AutoSave::tick(Kst::ULong elapsedMs)
{
    if (!isAutoSaveEnabled()) {
        m_countdown = 0;
        return;
    }
    if (m_countdown == 0)
        return;
    // The cap of 10000 ms is applied before the cast, so a huge elapsed time cannot overflow the
    // int.
    m_countdown -= static_cast<int>(std::min<Kst::ULong>(elapsedMs, DelayMs * 2));
    if (m_countdown > 0)
        return;
    m_countdown = 0;
    Json::Value request;
    request["method"] = ConfigMethods::Store;
    request["params"].append("0");
    request["id"] = "model_store";
    MoravexCommand::instance().execute(nullptr, request);
}

void AutoSave::markModified()
{
    m_settings.setPresetIsModified(true);
    m_countdown = SoonMs;
}
