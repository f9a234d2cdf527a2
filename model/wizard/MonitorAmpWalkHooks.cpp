/*
 * Passes the machine's monitor amplifier hooks on to the flow object and keeps no state or logic
 * of its own. Each hook asks monitorAmpWalk() for the flow at the moment it is called and runs the
 * method of the same name there. That accessor is pure virtual, so the derived wizard object has
 * to be able to hand out a flow before the machine calls its first hook here.
 */
#include "wizard/MonitorAmpWalkHooks.h"

#include "wizard/MonitorAmpWalkFlow.h"

void MonitorAmpWalkHooks::onEntry_SelectMonitorAmplifier()
{
    monitorAmpWalk().onEntry_SelectMonitorAmplifier();
}

// The flow's bool goes back to the machine unchanged, here and in the other Next and Previous
// hooks, so a change to a step's answer belongs in the flow.
bool MonitorAmpWalkHooks::SelectMonitorAmplifier_WizardNext()
{
    return monitorAmpWalk().SelectMonitorAmplifier_WizardNext();
}

bool MonitorAmpWalkHooks::SelectMonitorAmplifier_WizardPrevious()
{
    return monitorAmpWalk().SelectMonitorAmplifier_WizardPrevious();
}

void MonitorAmpWalkHooks::onEntry_SelectMonitorAmplifierInfoKLume()
{
    monitorAmpWalk().onEntry_SelectMonitorAmplifierInfoKLume();
}

void MonitorAmpWalkHooks::onEntry_SelectMonitorAmplifierMaxAnalogInputKLume()
{
    monitorAmpWalk().onEntry_SelectMonitorAmplifierMaxAnalogInputKLume();
}

bool MonitorAmpWalkHooks::SelectMonitorAmplifierMaxAnalogInputKLume_WizardNext()
{
    return monitorAmpWalk().SelectMonitorAmplifierMaxAnalogInputKLume_WizardNext();
}

void MonitorAmpWalkHooks::onEntry_SelectMonitorAmplifierSensitivityKLume()
{
    monitorAmpWalk().onEntry_SelectMonitorAmplifierSensitivityKLume();
}

bool MonitorAmpWalkHooks::SelectMonitorAmplifierSensitivityKLume_WizardNext()
{
    return monitorAmpWalk().SelectMonitorAmplifierSensitivityKLume_WizardNext();
}

void MonitorAmpWalkHooks::onEntry_SelectMonitorAmplifierSensitivity()
{
    monitorAmpWalk().onEntry_SelectMonitorAmplifierSensitivity();
}

bool MonitorAmpWalkHooks::SelectMonitorAmplifierSensitivity_WizardNext()
{
    return monitorAmpWalk().SelectMonitorAmplifierSensitivity_WizardNext();
}

void MonitorAmpWalkHooks::onEntry_SelectMonitorAmplifierLevel()
{
    monitorAmpWalk().onEntry_SelectMonitorAmplifierLevel();
}

bool MonitorAmpWalkHooks::SelectMonitorAmplifierLevel_WizardNext()
{
    return monitorAmpWalk().SelectMonitorAmplifierLevel_WizardNext();
}

bool MonitorAmpWalkHooks::SelectMonitorAmplifierLevel_WizardPrevious()
{
    return monitorAmpWalk().SelectMonitorAmplifierLevel_WizardPrevious();
}
