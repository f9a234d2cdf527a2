/*
 * Connects the wizard's state machine with the flow of the PA amplifier walk by overriding the
 * hooks the walk needs. The overrides reach the flow through one pure virtual accessor, so a class
 * that is to be instantiated must supply it. The machine is a virtual base: a wizard object that
 * combines several such hook classes still holds one machine.
 */
#pragma once

#include "wizard/CMoravexWizardState.h"

// A forward declaration is enough, since the flow is only returned by reference here; the source
// file includes its definition.
class PaAmpWalkFlow;

// The machine's hooks of the amplifier walk over the PA system's ways, each handed to
// PaAmpWalkFlow. The wizard object answers the machine through it and owns
// the flow.
class PaAmpWalkHooks : public virtual CMoravexWizardState
{
public:
    virtual PaAmpWalkFlow& paAmpWalk() = 0;

protected:
    bool update_AmpSelectChannel(eAmpSelectChannel value) override;
    void onEntry_AmpTrafficControl() override;
    bool AmpTrafficControl_WizardTimer(unsigned long elapsedms) override;
    void onEntry_SelectPaAmplifier() override;
    bool SelectPaAmplifier_WizardNext() override;
    bool SelectPaAmplifier_WizardPrevious() override;
    void onEntry_SelectPaAmplifierInfoKLume() override;
    void onEntry_SelectPaAmplifierMaxAnalogInputKLume() override;
    bool SelectPaAmplifierMaxAnalogInputKLume_WizardNext() override;
    void onEntry_SelectPaAmplifierSensitivityKLume() override;
    bool SelectPaAmplifierSensitivityKLume_WizardNext() override;
    void onEntry_SelectPaAmplifierSensitivity() override;
    bool SelectPaAmplifierSensitivity_WizardNext() override;
    void onEntry_SelectPaAmplifierLevel() override;
    bool SelectPaAmplifierLevel_WizardNext() override;
    bool SelectPaAmplifierLevel_WizardPrevious() override;
    void onEntry_SelectSubAmpBridgeMode() override;
    bool SelectSubAmpBridgeMode_WizardNext() override;
    bool SelectSubAmpBridgeMode_WizardPrevious() override;
    void onEntry_AllOutputsUsedNoneLeftForMonitors() override;
    bool AllOutputsUsedNoneLeftForMonitors_WizardNext() override;
    bool AllOutputsUsedNoneLeftForMonitors_WizardPrevious() override;
};
