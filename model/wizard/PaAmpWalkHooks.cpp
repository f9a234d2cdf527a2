/*
 * Passes the state machine's calls for the PA amplifier walk on to the flow object that carries
 * them out. Each override fetches the flow through paAmpWalk(), calls the method of the same name
 * and hands any result back unchanged. No state is kept and no decision is made here, so the order
 * of screens, the checks and the stored choices are all the flow's business. The flow is fetched
 * anew on each call, so paAmpWalk() must be able to answer whenever the machine calls a hook.
 */
#include "wizard/PaAmpWalkHooks.h"

#include "wizard/PaAmpWalkFlow.h"

// The value goes through as the machine's own enum: the flow names the same type through its
// Machine alias, so no conversion is needed.
bool PaAmpWalkHooks::update_AmpSelectChannel(eAmpSelectChannel value)
{
    return paAmpWalk().update_AmpSelectChannel(value);
}

void PaAmpWalkHooks::onEntry_AmpTrafficControl()
{
    paAmpWalk().onEntry_AmpTrafficControl();
}

// The elapsed time is passed on as received; any summing over several ticks is left to the flow,
// and its bool is the machine's answer.
bool PaAmpWalkHooks::AmpTrafficControl_WizardTimer(unsigned long elapsedms)
{
    return paAmpWalk().AmpTrafficControl_WizardTimer(elapsedms);
}

void PaAmpWalkHooks::onEntry_SelectPaAmplifier()
{
    paAmpWalk().onEntry_SelectPaAmplifier();
}

// A Next or Previous hook returns the flow's bool as it is, so a refusal there reaches the machine
// too.
bool PaAmpWalkHooks::SelectPaAmplifier_WizardNext()
{
    return paAmpWalk().SelectPaAmplifier_WizardNext();
}

bool PaAmpWalkHooks::SelectPaAmplifier_WizardPrevious()
{
    return paAmpWalk().SelectPaAmplifier_WizardPrevious();
}

void PaAmpWalkHooks::onEntry_SelectPaAmplifierInfoKLume()
{
    paAmpWalk().onEntry_SelectPaAmplifierInfoKLume();
}

void PaAmpWalkHooks::onEntry_SelectPaAmplifierMaxAnalogInputKLume()
{
    paAmpWalk().onEntry_SelectPaAmplifierMaxAnalogInputKLume();
}

bool PaAmpWalkHooks::SelectPaAmplifierMaxAnalogInputKLume_WizardNext()
{
    return paAmpWalk().SelectPaAmplifierMaxAnalogInputKLume_WizardNext();
}

void PaAmpWalkHooks::onEntry_SelectPaAmplifierSensitivityKLume()
{
    paAmpWalk().onEntry_SelectPaAmplifierSensitivityKLume();
}

bool PaAmpWalkHooks::SelectPaAmplifierSensitivityKLume_WizardNext()
{
    return paAmpWalk().SelectPaAmplifierSensitivityKLume_WizardNext();
}

void PaAmpWalkHooks::onEntry_SelectPaAmplifierSensitivity()
{
    paAmpWalk().onEntry_SelectPaAmplifierSensitivity();
}

bool PaAmpWalkHooks::SelectPaAmplifierSensitivity_WizardNext()
{
    return paAmpWalk().SelectPaAmplifierSensitivity_WizardNext();
}

void PaAmpWalkHooks::onEntry_SelectPaAmplifierLevel()
{
    paAmpWalk().onEntry_SelectPaAmplifierLevel();
}

bool PaAmpWalkHooks::SelectPaAmplifierLevel_WizardNext()
{
    return paAmpWalk().SelectPaAmplifierLevel_WizardNext();
}

bool PaAmpWalkHooks::SelectPaAmplifierLevel_WizardPrevious()
{
    return paAmpWalk().SelectPaAmplifierLevel_WizardPrevious();
}

void PaAmpWalkHooks::onEntry_SelectSubAmpBridgeMode()
{
    paAmpWalk().onEntry_SelectSubAmpBridgeMode();
}

bool PaAmpWalkHooks::SelectSubAmpBridgeMode_WizardNext()
{
    return paAmpWalk().SelectSubAmpBridgeMode_WizardNext();
}

bool PaAmpWalkHooks::SelectSubAmpBridgeMode_WizardPrevious()
{
    return paAmpWalk().SelectSubAmpBridgeMode_WizardPrevious();
}

void PaAmpWalkHooks::onEntry_AllOutputsUsedNoneLeftForMonitors()
{
    paAmpWalk().onEntry_AllOutputsUsedNoneLeftForMonitors();
}

bool PaAmpWalkHooks::AllOutputsUsedNoneLeftForMonitors_WizardNext()
{
    return paAmpWalk().AllOutputsUsedNoneLeftForMonitors_WizardNext();
}

bool PaAmpWalkHooks::AllOutputsUsedNoneLeftForMonitors_WizardPrevious()
{
    return paAmpWalk().AllOutputsUsedNoneLeftForMonitors_WizardPrevious();
}
