#pragma once

#include "wizard/CMoravexWizardState.h"

#include <string>

class AmpWalk;
class MonitorLayout;
class OutputLayout;
class StageMonitorFlow;
class WizardChoiceRecord;
class WizardContext;

// The amplifier walk over the monitor outputs, one output at a time
// (AmpSelectChannel holds its index + 1): its amplifier, then by the
// amplifier's kind the K-Lume screens, or the sensitivity and level screens.
// Entering the first screen takes over the speaker screens' answers.
class MonitorAmpWalkFlow
{
public:
    using Machine = CMoravexWizardState;

    MonitorAmpWalkFlow(WizardContext& context, OutputLayout& outputs, MonitorLayout& monitors, AmpWalk& walk,
                       StageMonitorFlow& stageMonitors);

    void onEntry_SelectMonitorAmplifier();
    bool SelectMonitorAmplifier_WizardNext();
    bool SelectMonitorAmplifier_WizardPrevious();
    void onEntry_SelectMonitorAmplifierInfoKLume();
    void onEntry_SelectMonitorAmplifierMaxAnalogInputKLume();
    bool SelectMonitorAmplifierMaxAnalogInputKLume_WizardNext();
    void onEntry_SelectMonitorAmplifierSensitivityKLume();
    bool SelectMonitorAmplifierSensitivityKLume_WizardNext();
    void onEntry_SelectMonitorAmplifierSensitivity();
    bool SelectMonitorAmplifierSensitivity_WizardNext();
    void onEntry_SelectMonitorAmplifierLevel();
    bool SelectMonitorAmplifierLevel_WizardNext();
    bool SelectMonitorAmplifierLevel_WizardPrevious();

private:
    // The output AmpSelectChannel names; -1 (with the error shown) when it
    // names none.
    int monitorAmpOutput();
    // A neighbouring output the screens look at; false (with the error shown)
    // when it is no output.
    bool isMonitorAmpOutput(int output);
    void enterMonitorAmpSensitivity(const std::string& titleEnd);
    // The level pick into the output's choice, with CurrentMonitor set to
    // the marker first (0 going on, MonitorCount going back).
    int storeMonitorAmpLevel(int currentMonitor);
    // Leaving the output forwards: the next one's screens come next.
    void nextMonitorAmpOutput(int output);

    WizardContext& m_context;
    Machine& m_machine;
    WizardChoiceRecord& m_choices;
    OutputLayout& m_outputs;
    MonitorLayout& m_monitors;
    AmpWalk& m_walk;
    StageMonitorFlow& m_stageMonitors;
};
