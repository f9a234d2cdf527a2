/*
 * Declares an adapter between the wizard's state machine and the level-matching flow: virtual
 * hooks come in from the machine and go out to the object that levelMatching() returns. It has no
 * data of its own and stays abstract until a derived class implements levelMatching(). The machine
 * is a virtual base, so an object that joins several classes derived this way holds a single
 * machine, which the most derived class constructs.
 */
#pragma once

#include "wizard/CMoravexWizardState.h"

// A forward declaration is enough here, since the header only names a reference to the flow; the
// full class is needed where its methods are called.
class LevelMatchingFlow;

// The machine's hooks of the test-tone search and the level matching, each handed to
// LevelMatchingFlow. The wizard object answers the machine through it and owns
// the flow.
class LevelMatchingHooks : public virtual CMoravexWizardState
{
public:
    // Called anew for every hook, so the flow must exist before the first hook fires and outlive
    // the last one. A reference cannot say that there is no flow yet. No hook may run from this
    // class's constructor or destructor, when the derived implementation is not in place.
    virtual LevelMatchingFlow& levelMatching() = 0;

protected:
    // The override keyword ties each signature to the machine's: a parameter changed there stops
    // the build instead of leaving a hook that is never called.
    bool update_LevelAssistOutput(eLevelAssistOutput value) override;
    void onEntry_MicPosition1() override;
    bool MicPosition1_WizardNext() override;
    void onEntry_SetChirpLevel() override;
    bool SetChirpLevel_WizardTimer(unsigned long elapsedms) override;
    bool SetChirpLevel_WizardPrevious() override;
    bool SetChirpLevel_WizardExit() override;
    bool SetChirpLevel_WizardCancel() override;
    void onEntry_SetChirpLevelNoMic() override;
    void onEntry_SetChirpLevelClip() override;
    void onEntry_SetChirpLevelSignalNotHeard() override;
    void onEntry_SetChirpLevelSignalNotEnough() override;
    void onEntry_SetChirpLevelSignalAcceptable() override;
    void onEntry_SetChirpLevelTooMuchNoise() override;
    void onEntry_GetReference() override;
    bool GetReference_WizardTimer(unsigned long elapsedms) override;
    bool GetReference_WizardPrevious() override;
    bool GetReference_WizardExit() override;
    bool GetReference_WizardCancel() override;
    void onEntry_GetReferenceNoMic() override;
    void onEntry_GetReferenceClip() override;
    void onEntry_GetReferenceSignalNotHeard() override;
    void onEntry_GetReferenceHighNoise() override;
    void onEntry_GetReferenceTooMuchNoise() override;
    void onEntry_GetReferenceSignalNotEnough() override;
    void onEntry_GetReferenceAdjust() override;
    void onEntry_MatchReference() override;
    bool MatchReference_WizardTimer(unsigned long elapsedms) override;
    bool MatchReference_WizardPrevious() override;
    bool MatchReference_WizardExit() override;
    bool MatchReference_WizardCancel() override;
    void onEntry_MatchReferenceNoMic() override;
    void onEntry_MatchReferenceClip() override;
    void onEntry_MatchReferenceSignalNotHeard() override;
    void onEntry_MatchReferenceHighNoise() override;
    void onEntry_MatchReferenceTooMuchNoise() override;
    void onEntry_MatchReferenceSignalNotEnough() override;
    bool MatchReferenceSignalNotEnough_WizardNext() override;
    bool MatchReferenceHighNoise_WizardNext() override;
    void onEntry_MatchReferenceAdjust() override;
    bool MatchReferenceAdjust_WizardNext() override;
    void onEntry_LevelAssistComplete() override;
    bool LevelAssistComplete_WizardTimer(unsigned long elapsedms) override;
    void onEntry_RunningLevelAssist() override;
    bool RunningLevelAssist_WizardTimer(unsigned long elapsedms) override;
};
