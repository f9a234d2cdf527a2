/*
 * Passes the state machine's entry, exit, Next and timer hooks for the feedback suppression on to
 * the flow object that feedbackSuppression() returns. The flow is fetched anew on each call, so
 * nothing is cached here and the bodies add no check or state of their own. Hooks with a bool
 * result hand the flow's answer back unchanged, which leaves the decision to the flow.
 */
#include "wizard/FeedbackSuppressionHooks.h"

#include "wizard/FeedbackSuppressionFlow.h"

void FeedbackSuppressionHooks::onEntry_StartHwl()
{
    feedbackSuppression().onEntry_StartHwl();
}

// The tick goes on unscaled and is not added up here; the flow keeps the time count that its
// timers share.
bool FeedbackSuppressionHooks::StartHwl_WizardTimer(unsigned long elapsedms)
{
    return feedbackSuppression().StartHwl_WizardTimer(elapsedms);
}

void FeedbackSuppressionHooks::onEntry_HwlConnectMic()
{
    feedbackSuppression().onEntry_HwlConnectMic();
}

void FeedbackSuppressionHooks::onEntry_HwlSelectHwlObject()
{
    feedbackSuppression().onEntry_HwlSelectHwlObject();
}

// The flow's answer must be returned, not just triggered, because the machine acts on this bool.
bool FeedbackSuppressionHooks::HwlSelectHwlObject_WizardNext()
{
    return feedbackSuppression().HwlSelectHwlObject_WizardNext();
}

void FeedbackSuppressionHooks::onEntry_HwlGatesOff()
{
    feedbackSuppression().onEntry_HwlGatesOff();
}

void FeedbackSuppressionHooks::onEntry_GainDown()
{
    feedbackSuppression().onEntry_GainDown();
}

// Leaving is forwarded separately from entering, since the flow has its own method for each and
// would not hear of the exit otherwise.
void FeedbackSuppressionHooks::onExit_GainDown()
{
    feedbackSuppression().onExit_GainDown();
}

void FeedbackSuppressionHooks::onEntry_PromptDefaultFilters()
{
    feedbackSuppression().onEntry_PromptDefaultFilters();
}

bool FeedbackSuppressionHooks::PromptDefaultFilters_WizardNext()
{
    return feedbackSuppression().PromptDefaultFilters_WizardNext();
}

void FeedbackSuppressionHooks::onEntry_SetFilters()
{
    feedbackSuppression().onEntry_SetFilters();
}

bool FeedbackSuppressionHooks::SetFilters_WizardNext()
{
    return feedbackSuppression().SetFilters_WizardNext();
}

void FeedbackSuppressionHooks::onEntry_SetType()
{
    feedbackSuppression().onEntry_SetType();
}

bool FeedbackSuppressionHooks::SetType_WizardNext()
{
    return feedbackSuppression().SetType_WizardNext();
}

void FeedbackSuppressionHooks::onEntry_GainUp()
{
    feedbackSuppression().onEntry_GainUp();
}

// Counterpart of onEntry_GainUp; both must reach the same flow object, as that object owns the
// filter callback used while the gain is raised.
void FeedbackSuppressionHooks::onExit_GainUp()
{
    feedbackSuppression().onExit_GainUp();
}

bool FeedbackSuppressionHooks::GainUp_WizardTimer(unsigned long elapsedms)
{
    return feedbackSuppression().GainUp_WizardTimer(elapsedms);
}

void FeedbackSuppressionHooks::onEntry_PromptHwlDone()
{
    feedbackSuppression().onEntry_PromptHwlDone();
}

bool FeedbackSuppressionHooks::PromptHwlDone_WizardTimer(unsigned long elapsedms)
{
    return feedbackSuppression().PromptHwlDone_WizardTimer(elapsedms);
}

void FeedbackSuppressionHooks::onEntry_GainStop()
{
    feedbackSuppression().onEntry_GainStop();
}

bool FeedbackSuppressionHooks::GainStop_WizardTimer(unsigned long elapsedms)
{
    return feedbackSuppression().GainStop_WizardTimer(elapsedms);
}

void FeedbackSuppressionHooks::onEntry_GainPerformance()
{
    feedbackSuppression().onEntry_GainPerformance();
}

void FeedbackSuppressionHooks::onEntry_HwlResult()
{
    feedbackSuppression().onEntry_HwlResult();
}

void FeedbackSuppressionHooks::onEntry_HwlComplete()
{
    feedbackSuppression().onEntry_HwlComplete();
}

// Same contract as the other timer hooks: milliseconds in, the flow's verdict out.
bool FeedbackSuppressionHooks::HwlComplete_WizardTimer(unsigned long elapsedms)
{
    return feedbackSuppression().HwlComplete_WizardTimer(elapsedms);
}

void FeedbackSuppressionHooks::onEntry_HwlPromptRepeat()
{
    feedbackSuppression().onEntry_HwlPromptRepeat();
}
