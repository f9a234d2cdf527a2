#pragma once

#include "wizard/CMoravexWizardState.h"

class StageMonitorFlow;

// The machine's hooks of the stage monitors, each handed to
// StageMonitorFlow. The wizard object answers the machine through it and owns
// the flow.
class StageMonitorHooks : public virtual CMoravexWizardState
{
public:
    virtual StageMonitorFlow& stageMonitors() = 0;

protected:
    void onEntry_SelectMonitorSpeaker() override;
    bool SelectMonitorSpeaker_WizardNext() override;
    bool SelectMonitorSpeaker_WizardPrevious() override;
    void onEntry_SelectMonitorMode() override;
    bool SelectMonitorMode_WizardNext() override;
    void onEntry_PromptAddAnotherMonitor() override;
    bool PromptAddAnotherMonitor_WizardNext() override;
    bool PromptAddAnotherMonitor_WizardPrevious() override;
    void onEntry_SelectMonitorInput() override;
    bool SelectMonitorInput_WizardNext() override;
    bool SelectMonitorInput_WizardPrevious() override;
    void onEntry_PromptHwlMonitorInput() override;
    bool PromptHwlMonitorInput_WizardNext() override;
};
