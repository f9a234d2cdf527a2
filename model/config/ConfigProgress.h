#pragma once

#include "config/CommandProgress.h"

// The progress of the configuration command that runs, published through
// the command registry (the configuration object's "Progress").
class ConfigProgress
{
public:
    // A new run from 0, published.
    void start();
    // Raises the target by delta, to be reached in steps ticks.
    void advanceProgress(float delta, float steps);
    // One step, published while a run is active.
    void tickProgress();
    bool isActive() const { return m_progress.isActive(); }
    const CommandProgress& state() const { return m_progress; }

private:
    CommandProgress m_progress;
};
