#pragma once

#include "wizard/CMoravexWizardState.h"

#include <string>

class MeasuringChain;
struct MeasurementState;
class WizardContext;

// The test-tone search and the level matching (Zadiv Aradez): the first
// microphone position, the search for the test tone's level with its problem
// screens, then the selected crossover's outputs measured one at a time
// (LevelAssistOutput) against the first one, each keeping a gain trim.
class LevelMatchingFlow
{
public:
    using Machine = CMoravexWizardState;

    LevelMatchingFlow(WizardContext& context, MeasuringChain& chain);

    // On to the next listed output; Done after the last.
    void advanceLevelAssistOutput();
    // The gain the Sub outputs lose in the level-matching routing, by main and
    // sub cabinet count; false when the counts are equal and the routing stays.
    static bool subLevelCompensation(int mainCabinets, int subCabinets, double& subGainDb);

    bool update_LevelAssistOutput(Machine::eLevelAssistOutput value);
    void onEntry_MicPosition1();
    bool MicPosition1_WizardNext();
    void onEntry_SetChirpLevel();
    bool SetChirpLevel_WizardTimer(unsigned long elapsedms);
    bool SetChirpLevel_WizardPrevious();
    bool SetChirpLevel_WizardExit();
    bool SetChirpLevel_WizardCancel();
    void onEntry_SetChirpLevelNoMic();
    void onEntry_SetChirpLevelClip();
    void onEntry_SetChirpLevelSignalNotHeard();
    void onEntry_SetChirpLevelSignalNotEnough();
    void onEntry_SetChirpLevelSignalAcceptable();
    void onEntry_SetChirpLevelTooMuchNoise();

    void onEntry_GetReference();
    bool GetReference_WizardTimer(unsigned long elapsedms);
    bool GetReference_WizardPrevious();
    bool GetReference_WizardExit();
    bool GetReference_WizardCancel();
    void onEntry_GetReferenceNoMic();
    void onEntry_GetReferenceClip();
    void onEntry_GetReferenceSignalNotHeard();
    void onEntry_GetReferenceHighNoise();
    void onEntry_GetReferenceTooMuchNoise();
    void onEntry_GetReferenceSignalNotEnough();
    void onEntry_GetReferenceAdjust();
    void onEntry_MatchReference();
    bool MatchReference_WizardTimer(unsigned long elapsedms);
    bool MatchReference_WizardPrevious();
    bool MatchReference_WizardExit();
    bool MatchReference_WizardCancel();
    void onEntry_MatchReferenceNoMic();
    void onEntry_MatchReferenceClip();
    void onEntry_MatchReferenceSignalNotHeard();
    void onEntry_MatchReferenceHighNoise();
    void onEntry_MatchReferenceTooMuchNoise();
    void onEntry_MatchReferenceSignalNotEnough();
    bool MatchReferenceSignalNotEnough_WizardNext();
    bool MatchReferenceHighNoise_WizardNext();
    void onEntry_MatchReferenceAdjust();
    bool MatchReferenceAdjust_WizardNext();
    void onEntry_LevelAssistComplete();
    bool LevelAssistComplete_WizardTimer(unsigned long elapsedms);
    void onEntry_RunningLevelAssist();
    bool RunningLevelAssist_WizardTimer(unsigned long elapsedms);

private:
    // The display name of the output at the current step.
    std::string measuredOutputName();
    // Every listed output muted but the current one, its band limits, and
    // one timer for both measuring states.
    void soloMeasuredOutput(bool unmuteCurrent);
    void levelAssistBandLimits(float& low, float& high);
    bool levelAssistTimer(unsigned long elapsedms, bool reference);
    void settleLevelAssistChannel(double trim, bool storeTrim);
    void writeDebugHeader();

    WizardContext& m_context;
    Machine& m_machine;
    MeasuringChain& m_chain;
    MeasurementState& m_state;
};
