/*
 * Passes the state machine's calls for the room measurement on to the flow object that performs
 * it. Each override gets the flow from roomMeasurement() and calls the method of the same name,
 * returning its bool where there is one. Nothing is stored or decided here: positions, timing,
 * retries and results live in the flow and the measurement state it shares. The flow is fetched on
 * each call, so it has to be available before the machine can enter one of these screens.
 */
#include "wizard/RoomMeasurementHooks.h"

#include "wizard/RoomMeasurementFlow.h"

bool RoomMeasurementHooks::update_CurrentMicPosition(eCurrentMicPosition value)
{
    return roomMeasurement().update_CurrentMicPosition(value);
}

void RoomMeasurementHooks::onEntry_PromptAutoEQMeasurements()
{
    roomMeasurement().onEntry_PromptAutoEQMeasurements();
}

void RoomMeasurementHooks::onEntry_AutoEQMeasuring()
{
    roomMeasurement().onEntry_AutoEQMeasuring();
}

// The flow gets the time since the last tick unchanged and answers false for as long as it is
// waiting for the processor.
bool RoomMeasurementHooks::AutoEQMeasuring_WizardTimer(unsigned long elapsedms)
{
    return roomMeasurement().AutoEQMeasuring_WizardTimer(elapsedms);
}

// Previous, Exit and Cancel must all reach the flow, since it cancels the running measurement in
// each of them.
bool RoomMeasurementHooks::AutoEQMeasuring_WizardPrevious()
{
    return roomMeasurement().AutoEQMeasuring_WizardPrevious();
}

bool RoomMeasurementHooks::AutoEQMeasuring_WizardExit()
{
    return roomMeasurement().AutoEQMeasuring_WizardExit();
}

bool RoomMeasurementHooks::AutoEQMeasuring_WizardCancel()
{
    return roomMeasurement().AutoEQMeasuring_WizardCancel();
}

void RoomMeasurementHooks::onEntry_AutoEQMeasuringNoMic()
{
    roomMeasurement().onEntry_AutoEQMeasuringNoMic();
}

void RoomMeasurementHooks::onEntry_AutoEQMeasuringClip()
{
    roomMeasurement().onEntry_AutoEQMeasuringClip();
}

void RoomMeasurementHooks::onEntry_AutoEQMeasuringHighNoise()
{
    roomMeasurement().onEntry_AutoEQMeasuringHighNoise();
}

void RoomMeasurementHooks::onEntry_AutoEQMeasuringSignalNotHeard()
{
    roomMeasurement().onEntry_AutoEQMeasuringSignalNotHeard();
}

void RoomMeasurementHooks::onEntry_AutoEQMeasuringTooMuchNoise()
{
    roomMeasurement().onEntry_AutoEQMeasuringTooMuchNoise();
}

void RoomMeasurementHooks::onEntry_AutoEQMeasuringSignalNotEnough()
{
    roomMeasurement().onEntry_AutoEQMeasuringSignalNotEnough();
}

// The flow reads the retry list at this point, before the machine gets its answer.
bool RoomMeasurementHooks::AutoEQMeasuringSignalNotHeard_WizardNext()
{
    return roomMeasurement().AutoEQMeasuringSignalNotHeard_WizardNext();
}

bool RoomMeasurementHooks::AutoEQMeasuringTooMuchNoise_WizardNext()
{
    return roomMeasurement().AutoEQMeasuringTooMuchNoise_WizardNext();
}

bool RoomMeasurementHooks::AutoEQMeasuringSignalNotEnough_WizardNext()
{
    return roomMeasurement().AutoEQMeasuringSignalNotEnough_WizardNext();
}

void RoomMeasurementHooks::onEntry_AutoEQCalculation()
{
    roomMeasurement().onEntry_AutoEQCalculation();
}

bool RoomMeasurementHooks::AutoEQCalculation_WizardTimer(unsigned long elapsedms)
{
    return roomMeasurement().AutoEQCalculation_WizardTimer(elapsedms);
}

void RoomMeasurementHooks::onEntry_ShowAutoEQResults()
{
    roomMeasurement().onEntry_ShowAutoEQResults();
}

void RoomMeasurementHooks::onEntry_PromptAutoEqAnotherSystem()
{
    roomMeasurement().onEntry_PromptAutoEqAnotherSystem();
}

void RoomMeasurementHooks::onEntry_RunningAutoEQ()
{
    roomMeasurement().onEntry_RunningAutoEQ();
}

bool RoomMeasurementHooks::RunningAutoEQ_WizardTimer(unsigned long elapsedms)
{
    return roomMeasurement().RunningAutoEQ_WizardTimer(elapsedms);
}
