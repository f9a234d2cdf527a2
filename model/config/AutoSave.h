#pragma once

#include "values/OxaType.h"

class NodeSettings;

namespace Kst {
class SVBase;
} // namespace Kst

// The autosave of the working copy (preset 0): a countdown armed by changed
// settings and by commands, run down by the tick, that sends the model's own
// "Store" of preset 0 when it ends. It runs only while enabled (a setting)
// and allowed (no command is replacing the configuration).
class AutoSave
{
public:
    // The wait after the last change of a setting.
    static constexpr int DelayMs = 5000;
    // Commands that mark the preset modified themselves store at the next tick.
    static constexpr int SoonMs = 50;
    // The working copy follows a loaded preset this long after the load.
    static constexpr int LoadedPresetSaveMs = 500;

    explicit AutoSave(NodeSettings& settings);

    // A setting below a watched virtual device changed.
    void noteSettingChanged(Kst::SVBase& sv, bool changed);
    void tick(Kst::ULong elapsedMs);
    // The preset is modified and the working copy stored at the next tick.
    void markModified();

    int countdown() const { return m_countdown; }
    void setAutoSaveCountdown(int milliseconds) { m_countdown = milliseconds; }
    // A setting outside the preset waits to be stored with the globals.
    bool isStorePending() const { return m_storePending; }
    void setStorePending(bool pending) { m_storePending = pending; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    void setAllowed(bool allowed) { m_allowed = allowed; }
    bool isAutoSaveEnabled() const { return m_enabled && m_allowed; }
    // The model's own store of the working copy waits for a load that
    // worked since the model started, so a failed power-up never overwrites it.
    bool hasLoaded() const { return m_loaded; }
    void setLoaded(bool loaded) { m_loaded = loaded; }

private:
    NodeSettings& m_settings;
    int m_countdown = 0;
    bool m_storePending = false;
    bool m_enabled = false;
    bool m_allowed = false;
    bool m_loaded = false;
};
