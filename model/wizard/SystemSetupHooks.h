/*
 * Connects the wizard's state machine to the system setup by overriding the machine's virtual
 * hooks and leaving one function, systemSetup(), for the concrete wizard to supply. The overrides
 * fetch the flow through that function at each call, so the class has no data of its own. The
 * virtual base lets several classes of this kind share a single machine inside one wizard object.
 */
#pragma once

#include "wizard/CMoravexWizardState.h"

class SystemSetupFlow;

// The machine's hooks of the system setup, each handed to
// SystemSetupFlow. The wizard object answers the machine through it and owns
// the flow.
class SystemSetupHooks : public virtual CMoravexWizardState
{
public:
    // Pure, so the class stays abstract until a derived wizard returns its flow. A flow must exist
    // before the machine first calls a hook, and no hook may fire while base constructors still
    // run, when the derived override is not yet in effect.
    virtual SystemSetupFlow& systemSetup() = 0;

protected:
    // The override keyword turns a changed signature in the machine into a compile error; without
    // it the hook would quietly become a separate function that the machine does not call.
    void onEntry_StartSetupWizard() override;
    bool StartSetupWizard_WizardTimer(unsigned long elapsedms) override;
    void onEntry_StartSetupWizardWarning() override;
    void onEntry_StartFromWhat() override;
    void onEntry_ConfirmStartNew() override;
    bool ConfirmStartNew_WizardTimer(unsigned long elapsedms) override;
    void onEntry_ConfirmCurrentSettings() override;
    bool ConfirmCurrentSettings_WizardTimer(unsigned long elapsedms) override;
    void onEntry_SelectItemsToSetup() override;
    bool SelectItemsToSetup_WizardNext() override;
    void onEntry_SelectPaInputFormat() override;
    bool SelectPaInputFormat_WizardNext() override;
    void onEntry_SelectFirstPaInput() override;
    bool SelectFirstPaInput_WizardNext() override;
    void onEntry_SelectSecondPaInput() override;
    bool SelectSecondPaInput_WizardNext() override;
    void onEntry_SelectThirdPaInput() override;
    bool SelectThirdPaInput_WizardNext() override;
    void onEntry_JackFormatNeedsToChange() override;
    void onEntry_SelectPaOutputFormat() override;
    bool SelectPaOutputFormat_WizardNext() override;
    void onEntry_SelectMainSpeaker() override;
    bool SelectMainSpeaker_WizardNext() override;
    void onEntry_SelectMainSpeakerMode() override;
    bool SelectMainSpeakerMode_WizardNext() override;
    void onEntry_SelectMainSpeakerUsage() override;
    bool SelectMainSpeakerUsage_WizardNext() override;
    void onEntry_PromptUsingSubs() override;
    bool PromptUsingSubs_WizardNext() override;
    void onEntry_PromptSubsAuxFed() override;
    bool PromptSubsAuxFed_WizardNext() override;
    void onEntry_SelectAuxFedSubInput() override;
    bool SelectAuxFedSubInput_WizardNext() override;
    void onEntry_SelectSubOutputFormat() override;
    bool SelectSubOutputFormat_WizardNext() override;
    void onEntry_SelectSubSpeaker() override;
    bool SelectSubSpeaker_WizardNext() override;
    void onEntry_PromptApplySetup() override;
    bool PromptApplySetup_WizardPrevious() override;
    void onEntry_SetupApply() override;
    bool SetupApply_WizardTimer(unsigned long elapsedms) override;
    void onEntry_MakeTheFollowingConnections() override;
    void onEntry_OptionCardConnections() override;
    void onEntry_SetupComplete() override;
    bool SetupComplete_WizardTimer(unsigned long elapsedms) override;
    void onEntry_RunAllPromptAutoEQ() override;
    void onEntry_RunAllPromptHwl() override;
};
