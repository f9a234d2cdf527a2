/*
 * Passes the machine's stage monitor hooks on to the StageMonitorFlow that stageMonitors()
 * returns, and gives the flow's bool answers back unchanged. Nothing is stored here: what a
 * screen's entry leaves for its Next or Previous is held by the flow and the objects it refers to.
 * The flow is asked for anew in each call, so the object that implements stageMonitors() must have
 * it ready before the machine runs one of these hooks.
 */
#include "wizard/StageMonitorHooks.h"

#include "wizard/StageMonitorFlow.h"

void StageMonitorHooks::onEntry_SelectMonitorSpeaker()
{
    stageMonitors().onEntry_SelectMonitorSpeaker();
}

bool StageMonitorHooks::SelectMonitorSpeaker_WizardNext()
{
    return stageMonitors().SelectMonitorSpeaker_WizardNext();
}

bool StageMonitorHooks::SelectMonitorSpeaker_WizardPrevious()
{
    return stageMonitors().SelectMonitorSpeaker_WizardPrevious();
}

void StageMonitorHooks::onEntry_SelectMonitorMode()
{
    stageMonitors().onEntry_SelectMonitorMode();
}

bool StageMonitorHooks::SelectMonitorMode_WizardNext()
{
    return stageMonitors().SelectMonitorMode_WizardNext();
}

void StageMonitorHooks::onEntry_PromptAddAnotherMonitor()
{
    stageMonitors().onEntry_PromptAddAnotherMonitor();
}

bool StageMonitorHooks::PromptAddAnotherMonitor_WizardNext()
{
    return stageMonitors().PromptAddAnotherMonitor_WizardNext();
}

bool StageMonitorHooks::PromptAddAnotherMonitor_WizardPrevious()
{
    return stageMonitors().PromptAddAnotherMonitor_WizardPrevious();
}

void StageMonitorHooks::onEntry_SelectMonitorInput()
{
    stageMonitors().onEntry_SelectMonitorInput();
}

bool StageMonitorHooks::SelectMonitorInput_WizardNext()
{
    return stageMonitors().SelectMonitorInput_WizardNext();
}

bool StageMonitorHooks::SelectMonitorInput_WizardPrevious()
{
    return stageMonitors().SelectMonitorInput_WizardPrevious();
}

void StageMonitorHooks::onEntry_PromptHwlMonitorInput()
{
    stageMonitors().onEntry_PromptHwlMonitorInput();
}

bool StageMonitorHooks::PromptHwlMonitorInput_WizardNext()
{
    return stageMonitors().PromptHwlMonitorInput_WizardNext();
}
