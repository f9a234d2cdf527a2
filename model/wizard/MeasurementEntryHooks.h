#pragma once

#include "wizard/CMoravexWizardState.h"

class MeasurementEntryFlow;

// The machine's hooks of the measurement entry and hand-over, each handed to
// MeasurementEntryFlow. The wizard object answers the machine through it and owns
// the flow.
class MeasurementEntryHooks : public virtual CMoravexWizardState
{
public:
    virtual MeasurementEntryFlow& measurementEntry() = 0;

protected:
    bool update_AutoEQConfigLoaded(eAutoEQConfigLoaded value) override;
    void onEntry_PromptRtaMic() override;
    void onEntry_StartAutoEQ() override;
    bool StartAutoEQ_WizardTimer(unsigned long elapsedms) override;
    void onEntry_ExitAutoEQ() override;
    bool ExitAutoEQ_WizardTimer(unsigned long elapsedms) override;
    void onEntry_PromptAutoEQChoice() override;
    void onEntry_SelectAutoEqObject() override;
    bool SelectAutoEqObject_WizardNext() override;
    void onEntry_SelectTargetCurve() override;
    bool SelectTargetCurve_WizardNext() override;
    void onEntry_AutoEQComplete() override;
    bool AutoEQComplete_WizardTimer(unsigned long elapsedms) override;
};
