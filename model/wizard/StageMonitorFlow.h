#pragma once

#include "tuning/CabinetInfo.h"
#include "wizard/CMoravexWizardState.h"

#include <array>

class AmpWalk;
class InputSources;
class MonitorLayout;
class OutputLayout;
class PaAmpWalkFlow;
class WizardChoiceRecord;
class WizardContext;

// The stage monitors' screens: each monitor's speaker, its drive mode and
// whether another monitor follows (the speaker screens), then each monitor's
// input and its input processing. Going back from the first monitor returns
// into the PA's amplifier walk.
class StageMonitorFlow
{
public:
    using Machine = CMoravexWizardState;

    StageMonitorFlow(WizardContext& context, OutputLayout& outputs, MonitorLayout& monitors, InputSources& sources,
                     AmpWalk& walk, PaAmpWalkFlow& paAmpWalk);

    // After the speaker screens: the current monitor becomes the count, the
    // monitors after it are dropped; nothing unless a speaker screen was shown.
    void commitMonitorSpeakers();
    bool monitorSpeakersPending() const { return m_monitorSpeakersPending; }
    // Each monitor's speaker as its speaker screen opened.
    const std::array<CabinetInfo, 6>& monitorSpeakerInfos() const { return m_monitorSpeakerInfos; }

    void onEntry_SelectMonitorSpeaker();
    bool SelectMonitorSpeaker_WizardNext();
    bool SelectMonitorSpeaker_WizardPrevious();
    void onEntry_SelectMonitorMode();
    bool SelectMonitorMode_WizardNext();
    void onEntry_PromptAddAnotherMonitor();
    bool PromptAddAnotherMonitor_WizardNext();
    bool PromptAddAnotherMonitor_WizardPrevious();
    void onEntry_SelectMonitorInput();
    bool SelectMonitorInput_WizardNext();
    bool SelectMonitorInput_WizardPrevious();
    void onEntry_PromptHwlMonitorInput();
    bool PromptHwlMonitorInput_WizardNext();

private:
    // SpeakerIsPowered: whether the first monitor output feeds a powered speaker.
    void updateFirstMonitorPowered();
    // The next monitor's input screen, or the end of the input screens
    // after the last monitor.
    void nextMonitorInput(int monitor);

    WizardContext& m_context;
    Machine& m_machine;
    WizardChoiceRecord& m_choices;
    OutputLayout& m_outputs;
    MonitorLayout& m_monitors;
    InputSources& m_sources;
    AmpWalk& m_walk;
    PaAmpWalkFlow& m_paAmpWalk;
    std::array<CabinetInfo, 6> m_monitorSpeakerInfos;
    bool m_monitorSpeakersPending = false;
};
