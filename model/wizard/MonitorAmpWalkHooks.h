#pragma once

#include "wizard/CMoravexWizardState.h"

class MonitorAmpWalkFlow;

// The machine's hooks of the amplifier walk over the monitor outputs, each handed to
// MonitorAmpWalkFlow. The wizard object answers the machine through it and owns
// the flow.
class MonitorAmpWalkHooks : public virtual CMoravexWizardState
{
public:
    virtual MonitorAmpWalkFlow& monitorAmpWalk() = 0;

protected:
    void onEntry_SelectMonitorAmplifier() override;
    bool SelectMonitorAmplifier_WizardNext() override;
    bool SelectMonitorAmplifier_WizardPrevious() override;
    void onEntry_SelectMonitorAmplifierInfoKLume() override;
    void onEntry_SelectMonitorAmplifierMaxAnalogInputKLume() override;
    bool SelectMonitorAmplifierMaxAnalogInputKLume_WizardNext() override;
    void onEntry_SelectMonitorAmplifierSensitivityKLume() override;
    bool SelectMonitorAmplifierSensitivityKLume_WizardNext() override;
    void onEntry_SelectMonitorAmplifierSensitivity() override;
    bool SelectMonitorAmplifierSensitivity_WizardNext() override;
    void onEntry_SelectMonitorAmplifierLevel() override;
    bool SelectMonitorAmplifierLevel_WizardNext() override;
    bool SelectMonitorAmplifierLevel_WizardPrevious() override;
};
