#pragma once

#include "objects/ObjectCallbackOwner.h"
#include "wizard/CMoravexWizardState.h"
#include "wizard/HwlFilterChangeCallback.h"

#include <cstdint>

class WizardContext;

namespace Kst {
class OxaObject;
} // namespace Kst

// The feedback-suppression flow: rings a system out with one of the Hwl
// objects of the signal chain (the one InfoString names). While the gain is
// raised it hears of every filter the object places; it owns that callback.
class FeedbackSuppressionFlow : public Kst::ObjectCallbackOwner
{
public:
    using Machine = CMoravexWizardState;

    explicit FeedbackSuppressionFlow(WizardContext& context);
    ~FeedbackSuppressionFlow() override;

    void releaseCallback(Kst::ObjectCallback* callback) override;
    const HwlFilterChangeCallback& filterChangeCallback() const { return m_filterChange; }
    // Milliseconds without a new filter, shared by the flow's timers.
    std::uint32_t quietTimeMs() const { return m_quietMs; }

    void onEntry_StartHwl();
    bool StartHwl_WizardTimer(unsigned long elapsedms);
    void onEntry_HwlConnectMic();
    void onEntry_HwlSelectHwlObject();
    bool HwlSelectHwlObject_WizardNext();
    void onEntry_HwlGatesOff();
    void onEntry_GainDown();
    void onExit_GainDown();
    void onEntry_PromptDefaultFilters();
    bool PromptDefaultFilters_WizardNext();
    void onEntry_SetFilters();
    bool SetFilters_WizardNext();
    void onEntry_SetType();
    bool SetType_WizardNext();
    void onEntry_GainUp();
    void onExit_GainUp();
    bool GainUp_WizardTimer(unsigned long elapsedms);
    void onEntry_PromptHwlDone();
    bool PromptHwlDone_WizardTimer(unsigned long elapsedms);
    void onEntry_GainStop();
    bool GainStop_WizardTimer(unsigned long elapsedms);
    void onEntry_GainPerformance();
    void onEntry_HwlResult();
    void onEntry_HwlComplete();
    bool HwlComplete_WizardTimer(unsigned long elapsedms);
    void onEntry_HwlPromptRepeat();

private:
    // The Hwl object named by InfoString in VD 1; null when there is none.
    Kst::OxaObject* selectedHwl();
    // All fixed filters of the selected object placed (false without one).
    bool allFixedFiltersPlaced(Kst::OxaObject* hwl);
    // Adds the tick; true once the quiet time is past limitMs (and restarts it).
    bool hwlWaitOver(unsigned long elapsedms, std::uint32_t limitMs);
    // The 1 s wait for the last fixed filter to settle: HwlDone Yes when it is over.
    bool hwlFiltersSettled();

    WizardContext& m_context;
    Machine& m_machine;
    HwlFilterChangeCallback m_filterChange{*this, [this] { m_quietMs = 0; }};
    std::uint32_t m_quietMs = 0;
    double m_mostFilters = 0;
};
