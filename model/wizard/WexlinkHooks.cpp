/*
 * Passes the state machine's entry, Next and timer callbacks for the Wex link states on to the
 * WexlinkFlow that wexlink() returns. Nothing is stored or decided here: arguments go through
 * unchanged, and the bool of a Next or timer hook is the flow's own answer handed back to the
 * machine. wexlink() is asked again on every callback, so the flow has to exist before the machine
 * enters the first of these states and for as long as callbacks can arrive.
 */
#include "wizard/WexlinkHooks.h"

#include "wizard/WexlinkFlow.h"

void WexlinkHooks::onEntry_RunAllPromptWexlink()
{
    wexlink().onEntry_RunAllPromptWexlink();
}

void WexlinkHooks::onEntry_StartWexlinkWizard()
{
    wexlink().onEntry_StartWexlinkWizard();
}

// The elapsed time goes on exactly once per call, because the flow measures its timed states with
// a counter of its own; a dropped or repeated call would change the length of the wait.
bool WexlinkHooks::StartWexlinkWizard_WizardTimer(unsigned long elapsedms)
{
    return wexlink().StartWexlinkWizard_WizardTimer(elapsedms);
}

void WexlinkHooks::onEntry_StartWexlinkWizardWarning()
{
    wexlink().onEntry_StartWexlinkWizardWarning();
}

void WexlinkHooks::onEntry_WexlinkSampleRate()
{
    wexlink().onEntry_WexlinkSampleRate();
}

bool WexlinkHooks::WexlinkSampleRate_WizardNext()
{
    return wexlink().WexlinkSampleRate_WizardNext();
}

void WexlinkHooks::onEntry_WexlinkSampleRateWarning()
{
    wexlink().onEntry_WexlinkSampleRateWarning();
}

void WexlinkHooks::onEntry_WexlinkInputConsecutive()
{
    wexlink().onEntry_WexlinkInputConsecutive();
}

bool WexlinkHooks::WexlinkInputConsecutive_WizardNext()
{
    return wexlink().WexlinkInputConsecutive_WizardNext();
}

void WexlinkHooks::onEntry_WexlinkInputStartChannel()
{
    wexlink().onEntry_WexlinkInputStartChannel();
}

bool WexlinkHooks::WexlinkInputStartChannel_WizardNext()
{
    return wexlink().WexlinkInputStartChannel_WizardNext();
}

void WexlinkHooks::onEntry_WexlinkInputManualEdit()
{
    wexlink().onEntry_WexlinkInputManualEdit();
}

void WexlinkHooks::onEntry_WexlinkInputNames()
{
    wexlink().onEntry_WexlinkInputNames();
}

void WexlinkHooks::onEntry_WexlinkOutputConsecutive()
{
    wexlink().onEntry_WexlinkOutputConsecutive();
}

bool WexlinkHooks::WexlinkOutputConsecutive_WizardNext()
{
    return wexlink().WexlinkOutputConsecutive_WizardNext();
}

void WexlinkHooks::onEntry_WexlinkOutputStartChannel()
{
    wexlink().onEntry_WexlinkOutputStartChannel();
}

bool WexlinkHooks::WexlinkOutputStartChannel_WizardNext()
{
    return wexlink().WexlinkOutputStartChannel_WizardNext();
}

void WexlinkHooks::onEntry_WexlinkOutputManualEdit()
{
    wexlink().onEntry_WexlinkOutputManualEdit();
}

// The manual edit of the outputs has a Next hook as well as an entry hook, while the manual edit
// of the inputs has an entry hook alone.
bool WexlinkHooks::WexlinkOutputManualEdit_WizardNext()
{
    return wexlink().WexlinkOutputManualEdit_WizardNext();
}

void WexlinkHooks::onEntry_StartWexlinkDuplicateWarning()
{
    wexlink().onEntry_StartWexlinkDuplicateWarning();
}

void WexlinkHooks::onEntry_PromptWexlinkApply()
{
    wexlink().onEntry_PromptWexlinkApply();
}

void WexlinkHooks::onEntry_WexlinkApply()
{
    wexlink().onEntry_WexlinkApply();
}

bool WexlinkHooks::WexlinkApply_WizardTimer(unsigned long elapsedms)
{
    return wexlink().WexlinkApply_WizardTimer(elapsedms);
}

void WexlinkHooks::onEntry_WexlinkComplete()
{
    wexlink().onEntry_WexlinkComplete();
}

bool WexlinkHooks::WexlinkComplete_WizardTimer(unsigned long elapsedms)
{
    return wexlink().WexlinkComplete_WizardTimer(elapsedms);
}
