#pragma once

#include "tuning/CabinetInfo.h"
#include "values/OxaString.h"
#include "wizard/CMoravexWizardState.h"

#include <cstdint>
#include <vector>

class AmpWalk;
class InputSources;
class MonitorLayout;
class OutputLayout;
class PaAmpWalkFlow;
class SpeakerSystemBuilder;
class WizardChoiceRecord;
class WizardContext;

// The system setup: the start of a run (defaults or the offered answers,
// what to set up), the PA system's input format and the sources of its
// channels, its output format, main speaker, drive mode and usage, its
// subwoofers, and the apply of the chosen system with the connections to
// make. The amplifier walk and the monitors' screens lie between the
// speakers and the apply.
class SystemSetupFlow
{
public:
    using Machine = CMoravexWizardState;

    SystemSetupFlow(WizardContext& context, OutputLayout& outputs, MonitorLayout& monitors, InputSources& sources,
                    AmpWalk& walk, PaAmpWalkFlow& paAmpWalk, SpeakerSystemBuilder& systems);

    // The start and completion screens' time.
    std::uint32_t setupTimerMs() const { return m_setupTimerMs; }

    void onEntry_StartSetupWizard();
    bool StartSetupWizard_WizardTimer(unsigned long elapsedms);
    void onEntry_StartSetupWizardWarning();
    void onEntry_StartFromWhat();
    void onEntry_ConfirmStartNew();
    bool ConfirmStartNew_WizardTimer(unsigned long elapsedms);
    void onEntry_ConfirmCurrentSettings();
    bool ConfirmCurrentSettings_WizardTimer(unsigned long elapsedms);
    void onEntry_SelectItemsToSetup();
    bool SelectItemsToSetup_WizardNext();

    void onEntry_SelectPaInputFormat();
    bool SelectPaInputFormat_WizardNext();
    void onEntry_SelectFirstPaInput();
    bool SelectFirstPaInput_WizardNext();
    void onEntry_SelectSecondPaInput();
    bool SelectSecondPaInput_WizardNext();
    void onEntry_SelectThirdPaInput();
    bool SelectThirdPaInput_WizardNext();
    void onEntry_JackFormatNeedsToChange();

    void onEntry_SelectPaOutputFormat();
    bool SelectPaOutputFormat_WizardNext();
    void onEntry_SelectMainSpeaker();
    bool SelectMainSpeaker_WizardNext();
    void onEntry_SelectMainSpeakerMode();
    bool SelectMainSpeakerMode_WizardNext();
    void onEntry_SelectMainSpeakerUsage();
    bool SelectMainSpeakerUsage_WizardNext();

    void onEntry_PromptUsingSubs();
    bool PromptUsingSubs_WizardNext();
    void onEntry_PromptSubsAuxFed();
    bool PromptSubsAuxFed_WizardNext();
    void onEntry_SelectAuxFedSubInput();
    bool SelectAuxFedSubInput_WizardNext();
    void onEntry_SelectSubOutputFormat();
    bool SelectSubOutputFormat_WizardNext();
    void onEntry_SelectSubSpeaker();
    bool SelectSubSpeaker_WizardNext();

    void onEntry_PromptApplySetup();
    bool PromptApplySetup_WizardPrevious();
    void onEntry_SetupApply();
    bool SetupApply_WizardTimer(unsigned long elapsedms);
    void onEntry_MakeTheFollowingConnections();
    void onEntry_OptionCardConnections();
    void onEntry_SetupComplete();
    bool SetupComplete_WizardTimer(unsigned long elapsedms);
    void onEntry_RunAllPromptAutoEQ();
    void onEntry_RunAllPromptHwl();

private:
    // The first tick of a run: defaults or the offered answer, the walk
    // cleared, the option card's names read.
    void prepareSetupRun();

    WizardContext& m_context;
    Machine& m_machine;
    WizardChoiceRecord& m_choices;
    OutputLayout& m_outputs;
    MonitorLayout& m_monitors;
    InputSources& m_sources;
    AmpWalk& m_walk;
    PaAmpWalkFlow& m_paAmpWalk;
    SpeakerSystemBuilder& m_systems;
    std::uint32_t m_setupTimerMs = 0;
    // The speakers as their screens were entered, and their usages.
    CabinetInfo m_mainSpeakerInfo;
    std::vector<Kst::OxaString> m_mainSpeakerUsages;
    CabinetInfo m_subSpeakerInfo;
    std::vector<Kst::OxaString> m_subSpeakerUsages;
    bool m_subsNewlyEnabled = false;
};
