#pragma once

#include "wizard/CMoravexWizardState.h"

#include <string>

class AmpWalk;
class AmplifierChoices;
class MonitorLayout;
class OutputLayout;
class SpeakerSystemBuilder;
class WizardChoiceRecord;
class WizardContext;

// The amplifier walk over the PA system's ways (AmpSelectWay: high, mid,
// low, sub): per way the amplifier, then by its kind the K-Lume, sensitivity
// and level screens, the sub amplifier's bridging, and the hub state
// AmpTrafficControl that decides which screen comes next going forward or
// back. The outputs of a way take its first output's choices.
class PaAmpWalkFlow
{
public:
    using Machine = CMoravexWizardState;

    PaAmpWalkFlow(WizardContext& context, OutputLayout& outputs, MonitorLayout& monitors, AmpWalk& walk,
                  AmplifierChoices& amplifiers, SpeakerSystemBuilder& systems);

    // The walk starts at its first way.
    void beginAtFirstWay();
    // Back into the walk at its last way: from the monitors or the apply prompt.
    void stepBackIntoWalk();
    // The way's choices onto its other outputs, and on to the next way.
    void finishAmpWay();
    void previousAmpWay();
    // Whether the sub amplifier of the way can be bridged for the sub's impedance.
    bool canBridgeSubAmp();

    // AmpSelectChannel shows the machine's parameter of that name.
    bool update_AmpSelectChannel(Machine::eAmpSelectChannel value);
    void onEntry_AmpTrafficControl();
    bool AmpTrafficControl_WizardTimer(unsigned long elapsedms);
    void onEntry_SelectPaAmplifier();
    bool SelectPaAmplifier_WizardNext();
    bool SelectPaAmplifier_WizardPrevious();
    void onEntry_SelectPaAmplifierInfoKLume();
    void onEntry_SelectPaAmplifierMaxAnalogInputKLume();
    bool SelectPaAmplifierMaxAnalogInputKLume_WizardNext();
    void onEntry_SelectPaAmplifierSensitivityKLume();
    bool SelectPaAmplifierSensitivityKLume_WizardNext();
    void onEntry_SelectPaAmplifierSensitivity();
    bool SelectPaAmplifierSensitivity_WizardNext();
    void onEntry_SelectPaAmplifierLevel();
    bool SelectPaAmplifierLevel_WizardNext();
    bool SelectPaAmplifierLevel_WizardPrevious();
    void onEntry_SelectSubAmpBridgeMode();
    bool SelectSubAmpBridgeMode_WizardNext();
    bool SelectSubAmpBridgeMode_WizardPrevious();
    void onEntry_AllOutputsUsedNoneLeftForMonitors();
    bool AllOutputsUsedNoneLeftForMonitors_WizardNext();
    bool AllOutputsUsedNoneLeftForMonitors_WizardPrevious();

private:
    // The walk's next screen after AmpTrafficControl, and the speaker screen
    // the walk goes back to before its first way.
    Machine::eNextAmpState nextAmpScreen();
    Machine::eNextAmpState speakerScreenBeforeWalk();
    // The amplifier screens' titles and level line.
    std::string ampWayTitle();
    void enterAmpSensitivity(const char* titleEnd);
    void storeWaySensitivity();
    void storeAmpLevelAndGoOn();

    WizardContext& m_context;
    Machine& m_machine;
    WizardChoiceRecord& m_choices;
    OutputLayout& m_outputs;
    MonitorLayout& m_monitors;
    AmpWalk& m_walk;
    AmplifierChoices& m_amplifiers;
    SpeakerSystemBuilder& m_systems;
};
