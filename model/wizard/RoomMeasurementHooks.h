/*
 * Connects the wizard's state machine with the room measurement flow by overriding the hooks of
 * its screens. The overrides depend on a single pure virtual accessor, which the concrete wizard
 * class must implement. Since the machine is a virtual base, a wizard that joins this class with
 * other hook classes has one machine and one set of its values.
 */
#pragma once

#include "wizard/CMoravexWizardState.h"

// Naming the class suffices for the reference returned below; only the source file needs the full
// definition.
class RoomMeasurementFlow;

// The machine's hooks of the room measurement, each handed to
// RoomMeasurementFlow. The wizard object answers the machine through it and owns
// the flow.
class RoomMeasurementHooks : public virtual CMoravexWizardState
{
public:
    // Must give the same flow throughout a measurement, as the hooks fetch it anew each time.
    virtual RoomMeasurementFlow& roomMeasurement() = 0;

protected:
    bool update_CurrentMicPosition(eCurrentMicPosition value) override;
    void onEntry_PromptAutoEQMeasurements() override;
    void onEntry_AutoEQMeasuring() override;
    bool AutoEQMeasuring_WizardTimer(unsigned long elapsedms) override;
    bool AutoEQMeasuring_WizardPrevious() override;
    bool AutoEQMeasuring_WizardExit() override;
    bool AutoEQMeasuring_WizardCancel() override;
    void onEntry_AutoEQMeasuringNoMic() override;
    void onEntry_AutoEQMeasuringClip() override;
    void onEntry_AutoEQMeasuringHighNoise() override;
    void onEntry_AutoEQMeasuringSignalNotHeard() override;
    void onEntry_AutoEQMeasuringTooMuchNoise() override;
    void onEntry_AutoEQMeasuringSignalNotEnough() override;
    bool AutoEQMeasuringSignalNotHeard_WizardNext() override;
    bool AutoEQMeasuringTooMuchNoise_WizardNext() override;
    bool AutoEQMeasuringSignalNotEnough_WizardNext() override;
    void onEntry_AutoEQCalculation() override;
    bool AutoEQCalculation_WizardTimer(unsigned long elapsedms) override;
    void onEntry_ShowAutoEQResults() override;
    void onEntry_PromptAutoEqAnotherSystem() override;
    void onEntry_RunningAutoEQ() override;
    bool RunningAutoEQ_WizardTimer(unsigned long elapsedms) override;
};
