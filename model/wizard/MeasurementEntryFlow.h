#pragma once

#include "wizard/CMoravexWizardState.h"

class MeasuringChain;
struct MeasurementState;
class WizardContext;

namespace Kst {
class OxaObject;
} // namespace Kst

// The measurement entry and hand-over: the screens that start the
// measurements, the swap from the user's configuration to a measuring chain
// built from it (AutoEQConfigLoaded) and back, the choice of the crossover
// row to measure and of the target curve, and at the end the user's
// configuration brought back with the level trims and the room EQ written
// into it.
class MeasurementEntryFlow
{
public:
    using Machine = CMoravexWizardState;

    MeasurementEntryFlow(WizardContext& context, MeasuringChain& chain);

    void loadTargetCurve();
    void loadMicResponse();
    // Brings the user's configuration back when the measuring one is loaded,
    // then writes the level trims and the room EQ results into it; false
    // while that Load has not ended. A timer that calls it adds its elapsed
    // time to measurementElapsedMs first: the Load is given up after 25 s.
    bool finishMeasurements();

    bool update_AutoEQConfigLoaded(Machine::eAutoEQConfigLoaded value);
    void onEntry_PromptRtaMic();
    void onEntry_StartAutoEQ();
    bool StartAutoEQ_WizardTimer(unsigned long elapsedms);
    void onEntry_ExitAutoEQ();
    bool ExitAutoEQ_WizardTimer(unsigned long elapsedms);
    void onEntry_PromptAutoEQChoice();
    void onEntry_SelectAutoEqObject();
    bool SelectAutoEqObject_WizardNext();
    void onEntry_SelectTargetCurve();
    bool SelectTargetCurve_WizardNext();
    void onEntry_AutoEQComplete();
    bool AutoEQComplete_WizardTimer(unsigned long elapsedms);

private:
    // Stores the user's configuration and sends the Reconfig of its measuring
    // build; false (with the error shown) when that build fails.
    bool swapInMeasuringChain();
    // False while the Reconfig sent is still on its way; reports its failure.
    bool measuringChainReady();
    // Restart of the measuring objects and the row chosen when one crossover
    // fills every output.
    void prepareMeasuringChain();
    void writeAutoEqResults(Kst::OxaObject& peq, int row);

    WizardContext& m_context;
    Machine& m_machine;
    MeasuringChain& m_chain;
    MeasurementState& m_state;
    bool m_awaitingMeasuringChain = false;
};
