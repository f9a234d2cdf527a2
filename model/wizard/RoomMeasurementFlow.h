#pragma once

#include "wizard/CMoravexWizardState.h"

class MeasuringChain;
struct MeasurementState;
class WizardContext;

namespace Kst {
class DeviceAbstraction;
} // namespace Kst

// The room measurement (ViraRI): the selected crossover's room response at
// two to four microphone positions (CurrentMicPosition), the retry screens of
// a measurement that failed, and the ten EQ bands and the curves the
// processor calculates from it, kept for the hand-over.
class RoomMeasurementFlow
{
public:
    using Machine = CMoravexWizardState;

    RoomMeasurementFlow(WizardContext& context, MeasuringChain& chain);

    // The microphone position shown and logged, one on; Done after the last.
    void advanceMicPosition();
    // The retry screens' list, and the answer it gives.
    void fillAutoEqRetryChoices();
    void applyAutoEqRetryChoice();

    bool update_CurrentMicPosition(Machine::eCurrentMicPosition value);
    void onEntry_PromptAutoEQMeasurements();
    void onEntry_AutoEQMeasuring();
    bool AutoEQMeasuring_WizardTimer(unsigned long elapsedms);
    bool AutoEQMeasuring_WizardPrevious();
    bool AutoEQMeasuring_WizardExit();
    bool AutoEQMeasuring_WizardCancel();
    void onEntry_AutoEQMeasuringNoMic();
    void onEntry_AutoEQMeasuringClip();
    void onEntry_AutoEQMeasuringHighNoise();
    void onEntry_AutoEQMeasuringSignalNotHeard();
    void onEntry_AutoEQMeasuringTooMuchNoise();
    void onEntry_AutoEQMeasuringSignalNotEnough();
    bool AutoEQMeasuringSignalNotHeard_WizardNext();
    bool AutoEQMeasuringTooMuchNoise_WizardNext();
    bool AutoEQMeasuringSignalNotEnough_WizardNext();
    void onEntry_AutoEQCalculation();
    bool AutoEQCalculation_WizardTimer(unsigned long elapsedms);
    void onEntry_ShowAutoEQResults();
    void onEntry_PromptAutoEqAnotherSystem();
    void onEntry_RunningAutoEQ();
    bool RunningAutoEQ_WizardTimer(unsigned long elapsedms);

private:
    // 2, 3 or 4 as chosen.
    int micPositionCount() const;
    void writeMicPositionLine();
    // The calculated bands and both curves of the selected row, kept and shown.
    void readAutoEqResults(Kst::DeviceAbstraction& autoEq);

    WizardContext& m_context;
    Machine& m_machine;
    MeasuringChain& m_chain;
    MeasurementState& m_state;
};
