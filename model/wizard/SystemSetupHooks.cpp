/*
 * Passes the state machine's calls for the setup screens on to the flow object that does the work.
 * The machine calls a virtual hook, the hook asks systemSetup() for the flow and calls the method
 * of the same name there, and a bool answer travels back unchanged. No state is kept here and no
 * order is enforced, so the screens' data and timing are the flow's concern. A new hook needs a
 * declaration in both classes as well as a forwarder here.
 */
#include "wizard/SystemSetupHooks.h"

#include "wizard/SystemSetupFlow.h"

// The flow is not derived from the machine, so this calls an ordinary member that shares the
// hook's name and cannot come back into the hook.
void SystemSetupHooks::onEntry_StartSetupWizard()
{
    systemSetup().onEntry_StartSetupWizard();
}

bool SystemSetupHooks::StartSetupWizard_WizardTimer(unsigned long elapsedms)
{
    // The tick's milliseconds go on as they came. Nothing is added up here, so forwarding a tick
    // twice would hand the flow the same time twice.
    return systemSetup().StartSetupWizard_WizardTimer(elapsedms);
}

void SystemSetupHooks::onEntry_StartSetupWizardWarning()
{
    systemSetup().onEntry_StartSetupWizardWarning();
}

void SystemSetupHooks::onEntry_StartFromWhat()
{
    systemSetup().onEntry_StartFromWhat();
}

void SystemSetupHooks::onEntry_ConfirmStartNew()
{
    systemSetup().onEntry_ConfirmStartNew();
}

bool SystemSetupHooks::ConfirmStartNew_WizardTimer(unsigned long elapsedms)
{
    return systemSetup().ConfirmStartNew_WizardTimer(elapsedms);
}

void SystemSetupHooks::onEntry_ConfirmCurrentSettings()
{
    systemSetup().onEntry_ConfirmCurrentSettings();
}

bool SystemSetupHooks::ConfirmCurrentSettings_WizardTimer(unsigned long elapsedms)
{
    return systemSetup().ConfirmCurrentSettings_WizardTimer(elapsedms);
}

void SystemSetupHooks::onEntry_SelectItemsToSetup()
{
    systemSetup().onEntry_SelectItemsToSetup();
}

bool SystemSetupHooks::SelectItemsToSetup_WizardNext()
{
    // The flow's verdict goes back to the machine as it is; a constant here would cut the flow out
    // of that decision.
    return systemSetup().SelectItemsToSetup_WizardNext();
}

void SystemSetupHooks::onEntry_SelectPaInputFormat()
{
    systemSetup().onEntry_SelectPaInputFormat();
}

bool SystemSetupHooks::SelectPaInputFormat_WizardNext()
{
    return systemSetup().SelectPaInputFormat_WizardNext();
}

void SystemSetupHooks::onEntry_SelectFirstPaInput()
{
    systemSetup().onEntry_SelectFirstPaInput();
}

bool SystemSetupHooks::SelectFirstPaInput_WizardNext()
{
    return systemSetup().SelectFirstPaInput_WizardNext();
}

void SystemSetupHooks::onEntry_SelectSecondPaInput()
{
    systemSetup().onEntry_SelectSecondPaInput();
}

bool SystemSetupHooks::SelectSecondPaInput_WizardNext()
{
    return systemSetup().SelectSecondPaInput_WizardNext();
}

void SystemSetupHooks::onEntry_SelectThirdPaInput()
{
    systemSetup().onEntry_SelectThirdPaInput();
}

bool SystemSetupHooks::SelectThirdPaInput_WizardNext()
{
    return systemSetup().SelectThirdPaInput_WizardNext();
}

// Entry only: this class overrides no Next or timer hook for this screen, so the machine's own
// handling of those events stays in force.
void SystemSetupHooks::onEntry_JackFormatNeedsToChange()
{
    systemSetup().onEntry_JackFormatNeedsToChange();
}

void SystemSetupHooks::onEntry_SelectPaOutputFormat()
{
    systemSetup().onEntry_SelectPaOutputFormat();
}

bool SystemSetupHooks::SelectPaOutputFormat_WizardNext()
{
    return systemSetup().SelectPaOutputFormat_WizardNext();
}

void SystemSetupHooks::onEntry_SelectMainSpeaker()
{
    systemSetup().onEntry_SelectMainSpeaker();
}

bool SystemSetupHooks::SelectMainSpeaker_WizardNext()
{
    return systemSetup().SelectMainSpeaker_WizardNext();
}

void SystemSetupHooks::onEntry_SelectMainSpeakerMode()
{
    systemSetup().onEntry_SelectMainSpeakerMode();
}

bool SystemSetupHooks::SelectMainSpeakerMode_WizardNext()
{
    return systemSetup().SelectMainSpeakerMode_WizardNext();
}

void SystemSetupHooks::onEntry_SelectMainSpeakerUsage()
{
    systemSetup().onEntry_SelectMainSpeakerUsage();
}

bool SystemSetupHooks::SelectMainSpeakerUsage_WizardNext()
{
    return systemSetup().SelectMainSpeakerUsage_WizardNext();
}

void SystemSetupHooks::onEntry_PromptUsingSubs()
{
    systemSetup().onEntry_PromptUsingSubs();
}

bool SystemSetupHooks::PromptUsingSubs_WizardNext()
{
    return systemSetup().PromptUsingSubs_WizardNext();
}

void SystemSetupHooks::onEntry_PromptSubsAuxFed()
{
    systemSetup().onEntry_PromptSubsAuxFed();
}

bool SystemSetupHooks::PromptSubsAuxFed_WizardNext()
{
    return systemSetup().PromptSubsAuxFed_WizardNext();
}

void SystemSetupHooks::onEntry_SelectAuxFedSubInput()
{
    systemSetup().onEntry_SelectAuxFedSubInput();
}

bool SystemSetupHooks::SelectAuxFedSubInput_WizardNext()
{
    return systemSetup().SelectAuxFedSubInput_WizardNext();
}

void SystemSetupHooks::onEntry_SelectSubOutputFormat()
{
    systemSetup().onEntry_SelectSubOutputFormat();
}

bool SystemSetupHooks::SelectSubOutputFormat_WizardNext()
{
    return systemSetup().SelectSubOutputFormat_WizardNext();
}

void SystemSetupHooks::onEntry_SelectSubSpeaker()
{
    systemSetup().onEntry_SelectSubSpeaker();
}

bool SystemSetupHooks::SelectSubSpeaker_WizardNext()
{
    return systemSetup().SelectSubSpeaker_WizardNext();
}

void SystemSetupHooks::onEntry_PromptApplySetup()
{
    systemSetup().onEntry_PromptApplySetup();
}

// The one WizardPrevious override in this class; a step back from the other setup screens does not
// pass through here.
bool SystemSetupHooks::PromptApplySetup_WizardPrevious()
{
    return systemSetup().PromptApplySetup_WizardPrevious();
}

void SystemSetupHooks::onEntry_SetupApply()
{
    systemSetup().onEntry_SetupApply();
}

// Entry and timer have to reach the same flow object, because what the entry leaves in the flow's
// members is there only for later ticks on that object.
bool SystemSetupHooks::SetupApply_WizardTimer(unsigned long elapsedms)
{
    return systemSetup().SetupApply_WizardTimer(elapsedms);
}

void SystemSetupHooks::onEntry_MakeTheFollowingConnections()
{
    systemSetup().onEntry_MakeTheFollowingConnections();
}

void SystemSetupHooks::onEntry_OptionCardConnections()
{
    systemSetup().onEntry_OptionCardConnections();
}

void SystemSetupHooks::onEntry_SetupComplete()
{
    systemSetup().onEntry_SetupComplete();
}

bool SystemSetupHooks::SetupComplete_WizardTimer(unsigned long elapsedms)
{
    return systemSetup().SetupComplete_WizardTimer(elapsedms);
}

// Like the next hook, this hands over just the entry; the answer to the prompt is not routed
// through this class.
void SystemSetupHooks::onEntry_RunAllPromptAutoEQ()
{
    systemSetup().onEntry_RunAllPromptAutoEQ();
}

void SystemSetupHooks::onEntry_RunAllPromptHwl()
{
    systemSetup().onEntry_RunAllPromptHwl();
}
