/*
 * Carries the state machine's level-matching callbacks over to the flow object that does the work.
 * Every method fetches the flow through levelMatching(), calls the flow's method of the same name
 * with the same arguments and, where there is a result, returns it unchanged. Nothing is stored or
 * checked on the way, so any rule about call order or valid values has to be kept by the machine
 * or the flow. A further callback needs a declaration in the header, a forwarder here and a method
 * of that name in LevelMatchingFlow.
 */
#include "wizard/LevelMatchingHooks.h"

#include "wizard/LevelMatchingFlow.h"

// The parameter type needs no qualifier because names after LevelMatchingHooks:: are looked up in
// the class and its bases. It is the same type that the flow spells Machine::eLevelAssistOutput.
bool LevelMatchingHooks::update_LevelAssistOutput(eLevelAssistOutput value)
{
    return levelMatching().update_LevelAssistOutput(value);
}

void LevelMatchingHooks::onEntry_MicPosition1()
{
    levelMatching().onEntry_MicPosition1();
}

bool LevelMatchingHooks::MicPosition1_WizardNext()
{
    return levelMatching().MicPosition1_WizardNext();
}

void LevelMatchingHooks::onEntry_SetChirpLevel()
{
    levelMatching().onEntry_SetChirpLevel();
}

// The elapsed time goes through as given: a call with 50 reaches the flow as 50, with no summing
// or rounding here, so any accumulation has to happen behind this call.
bool LevelMatchingHooks::SetChirpLevel_WizardTimer(unsigned long elapsedms)
{
    return levelMatching().SetChirpLevel_WizardTimer(elapsedms);
}

bool LevelMatchingHooks::SetChirpLevel_WizardPrevious()
{
    return levelMatching().SetChirpLevel_WizardPrevious();
}

bool LevelMatchingHooks::SetChirpLevel_WizardExit()
{
    return levelMatching().SetChirpLevel_WizardExit();
}

bool LevelMatchingHooks::SetChirpLevel_WizardCancel()
{
    return levelMatching().SetChirpLevel_WizardCancel();
}

void LevelMatchingHooks::onEntry_SetChirpLevelNoMic()
{
    levelMatching().onEntry_SetChirpLevelNoMic();
}

void LevelMatchingHooks::onEntry_SetChirpLevelClip()
{
    levelMatching().onEntry_SetChirpLevelClip();
}

void LevelMatchingHooks::onEntry_SetChirpLevelSignalNotHeard()
{
    levelMatching().onEntry_SetChirpLevelSignalNotHeard();
}

void LevelMatchingHooks::onEntry_SetChirpLevelSignalNotEnough()
{
    levelMatching().onEntry_SetChirpLevelSignalNotEnough();
}

void LevelMatchingHooks::onEntry_SetChirpLevelSignalAcceptable()
{
    levelMatching().onEntry_SetChirpLevelSignalAcceptable();
}

void LevelMatchingHooks::onEntry_SetChirpLevelTooMuchNoise()
{
    levelMatching().onEntry_SetChirpLevelTooMuchNoise();
}

void LevelMatchingHooks::onEntry_GetReference()
{
    levelMatching().onEntry_GetReference();
}

// GetReference and MatchReference keep separate timer hooks, although the flow declares one
// private levelAssistTimer for both, told apart by its reference flag. The two signatures are
// identical, so a forwarder pointed at the wrong one would still compile.
bool LevelMatchingHooks::GetReference_WizardTimer(unsigned long elapsedms)
{
    return levelMatching().GetReference_WizardTimer(elapsedms);
}

bool LevelMatchingHooks::GetReference_WizardPrevious()
{
    return levelMatching().GetReference_WizardPrevious();
}

bool LevelMatchingHooks::GetReference_WizardExit()
{
    return levelMatching().GetReference_WizardExit();
}

bool LevelMatchingHooks::GetReference_WizardCancel()
{
    return levelMatching().GetReference_WizardCancel();
}

void LevelMatchingHooks::onEntry_GetReferenceNoMic()
{
    levelMatching().onEntry_GetReferenceNoMic();
}

void LevelMatchingHooks::onEntry_GetReferenceClip()
{
    levelMatching().onEntry_GetReferenceClip();
}

void LevelMatchingHooks::onEntry_GetReferenceSignalNotHeard()
{
    levelMatching().onEntry_GetReferenceSignalNotHeard();
}

void LevelMatchingHooks::onEntry_GetReferenceHighNoise()
{
    levelMatching().onEntry_GetReferenceHighNoise();
}

void LevelMatchingHooks::onEntry_GetReferenceTooMuchNoise()
{
    levelMatching().onEntry_GetReferenceTooMuchNoise();
}

void LevelMatchingHooks::onEntry_GetReferenceSignalNotEnough()
{
    levelMatching().onEntry_GetReferenceSignalNotEnough();
}

// Unlike MatchReferenceAdjust, this state has an entry hook but no WizardNext hook here, so Next
// on it does not reach the flow through this class.
void LevelMatchingHooks::onEntry_GetReferenceAdjust()
{
    levelMatching().onEntry_GetReferenceAdjust();
}

void LevelMatchingHooks::onEntry_MatchReference()
{
    levelMatching().onEntry_MatchReference();
}

bool LevelMatchingHooks::MatchReference_WizardTimer(unsigned long elapsedms)
{
    return levelMatching().MatchReference_WizardTimer(elapsedms);
}

bool LevelMatchingHooks::MatchReference_WizardPrevious()
{
    return levelMatching().MatchReference_WizardPrevious();
}

bool LevelMatchingHooks::MatchReference_WizardExit()
{
    return levelMatching().MatchReference_WizardExit();
}

bool LevelMatchingHooks::MatchReference_WizardCancel()
{
    return levelMatching().MatchReference_WizardCancel();
}

void LevelMatchingHooks::onEntry_MatchReferenceNoMic()
{
    levelMatching().onEntry_MatchReferenceNoMic();
}

void LevelMatchingHooks::onEntry_MatchReferenceClip()
{
    levelMatching().onEntry_MatchReferenceClip();
}

void LevelMatchingHooks::onEntry_MatchReferenceSignalNotHeard()
{
    levelMatching().onEntry_MatchReferenceSignalNotHeard();
}

void LevelMatchingHooks::onEntry_MatchReferenceHighNoise()
{
    levelMatching().onEntry_MatchReferenceHighNoise();
}

void LevelMatchingHooks::onEntry_MatchReferenceTooMuchNoise()
{
    levelMatching().onEntry_MatchReferenceTooMuchNoise();
}

void LevelMatchingHooks::onEntry_MatchReferenceSignalNotEnough()
{
    levelMatching().onEntry_MatchReferenceSignalNotEnough();
}

// Among the MatchReference problem states, only this one and MatchReferenceHighNoise pass
// WizardNext to the flow; for NoMic, Clip, SignalNotHeard and TooMuchNoise this class forwards the
// entry alone.
bool LevelMatchingHooks::MatchReferenceSignalNotEnough_WizardNext()
{
    return levelMatching().MatchReferenceSignalNotEnough_WizardNext();
}

bool LevelMatchingHooks::MatchReferenceHighNoise_WizardNext()
{
    return levelMatching().MatchReferenceHighNoise_WizardNext();
}

void LevelMatchingHooks::onEntry_MatchReferenceAdjust()
{
    levelMatching().onEntry_MatchReferenceAdjust();
}

bool LevelMatchingHooks::MatchReferenceAdjust_WizardNext()
{
    return levelMatching().MatchReferenceAdjust_WizardNext();
}

void LevelMatchingHooks::onEntry_LevelAssistComplete()
{
    levelMatching().onEntry_LevelAssistComplete();
}

bool LevelMatchingHooks::LevelAssistComplete_WizardTimer(unsigned long elapsedms)
{
    return levelMatching().LevelAssistComplete_WizardTimer(elapsedms);
}

void LevelMatchingHooks::onEntry_RunningLevelAssist()
{
    levelMatching().onEntry_RunningLevelAssist();
}

// As with LevelAssistComplete, just the entry and the timer are forwarded for this state.
// Previous, Exit and Cancel reach the flow only from SetChirpLevel, GetReference and
// MatchReference.
bool LevelMatchingHooks::RunningLevelAssist_WizardTimer(unsigned long elapsedms)
{
    return levelMatching().RunningLevelAssist_WizardTimer(elapsedms);
}
