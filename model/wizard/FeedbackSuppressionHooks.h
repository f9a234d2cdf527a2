/*
 * Sits between the wizard's state machine and the flow that carries out the feedback suppression.
 * It overrides the machine's hooks for those states and leaves a single pure virtual accessor to
 * the concrete wizard object. The virtual base lets several such hook layers share one machine
 * within one object.
 */
#pragma once

#include "wizard/CMoravexWizardState.h"

// A forward declaration is enough, because only a reference to the flow is returned here.
class FeedbackSuppressionFlow;

// The machine's hooks of the feedback suppression, each handed to
// FeedbackSuppressionFlow. The wizard object answers the machine through it and owns
// the flow.
class FeedbackSuppressionHooks : public virtual CMoravexWizardState
{
public:
    // Called for every forwarded hook, so the flow must exist before the machine runs any of them.
    virtual FeedbackSuppressionFlow& feedbackSuppression() = 0;

protected:
    void onEntry_StartHwl() override;
    bool StartHwl_WizardTimer(unsigned long elapsedms) override;
    void onEntry_HwlConnectMic() override;
    void onEntry_HwlSelectHwlObject() override;
    bool HwlSelectHwlObject_WizardNext() override;
    void onEntry_HwlGatesOff() override;
    void onEntry_GainDown() override;
    void onExit_GainDown() override;
    void onEntry_PromptDefaultFilters() override;
    bool PromptDefaultFilters_WizardNext() override;
    void onEntry_SetFilters() override;
    bool SetFilters_WizardNext() override;
    void onEntry_SetType() override;
    bool SetType_WizardNext() override;
    void onEntry_GainUp() override;
    void onExit_GainUp() override;
    bool GainUp_WizardTimer(unsigned long elapsedms) override;
    void onEntry_PromptHwlDone() override;
    bool PromptHwlDone_WizardTimer(unsigned long elapsedms) override;
    void onEntry_GainStop() override;
    bool GainStop_WizardTimer(unsigned long elapsedms) override;
    void onEntry_GainPerformance() override;
    void onEntry_HwlResult() override;
    void onEntry_HwlComplete() override;
    bool HwlComplete_WizardTimer(unsigned long elapsedms) override;
    void onEntry_HwlPromptRepeat() override;
};
