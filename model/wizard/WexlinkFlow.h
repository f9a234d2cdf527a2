#pragma once

#include "statevars/SV.h"
#include "wizard/CMoravexWizardState.h"

#include <cstdint>
#include <functional>
#include <vector>

class WizardChoiceRecord;
class WizardContext;

namespace Kst {
class OxaObject;
} // namespace Kst

// The Wex link channel wizard: the card's sample rate, the bus channel of
// each of its eight inputs and six outputs, and its input names. The flow
// reads the card into the choice record when it starts, the user edits the
// record, and only Apply writes the record back to the card.
class WexlinkFlow
{
public:
    using Machine = CMoravexWizardState;

    explicit WexlinkFlow(WizardContext& context);

    // WexlinkDuplicateChannelWarning: whether any two of the record's eight
    // input and six output assignments share a bus channel.
    void checkWexlinkDuplicateChannels();

    void onEntry_RunAllPromptWexlink();
    void onEntry_StartWexlinkWizard();
    bool StartWexlinkWizard_WizardTimer(unsigned long elapsedms);
    void onEntry_StartWexlinkWizardWarning();
    void onEntry_WexlinkSampleRate();
    bool WexlinkSampleRate_WizardNext();
    void onEntry_WexlinkSampleRateWarning();
    void onEntry_WexlinkInputConsecutive();
    bool WexlinkInputConsecutive_WizardNext();
    void onEntry_WexlinkInputStartChannel();
    bool WexlinkInputStartChannel_WizardNext();
    void onEntry_WexlinkInputManualEdit();
    void onEntry_WexlinkInputNames();
    void onEntry_WexlinkOutputConsecutive();
    bool WexlinkOutputConsecutive_WizardNext();
    void onEntry_WexlinkOutputStartChannel();
    bool WexlinkOutputStartChannel_WizardNext();
    void onEntry_WexlinkOutputManualEdit();
    bool WexlinkOutputManualEdit_WizardNext();
    void onEntry_StartWexlinkDuplicateWarning();
    void onEntry_PromptWexlinkApply();
    void onEntry_WexlinkApply();
    bool WexlinkApply_WizardTimer(unsigned long elapsedms);
    void onEntry_WexlinkComplete();
    bool WexlinkComplete_WizardTimer(unsigned long elapsedms);

private:
    using WexlinkChannels = std::vector<Kst::SV<Kst::ULong>*>;
    // The node's Wex link card, "WexX".
    Kst::OxaObject& wexlinkCard();
    // Channel_1_<member> .. Channel_<count>_<member> of the card or the record.
    static WexlinkChannels wexlinkAssignments(Kst::OxaObject& object, const char* member, int count);
    void readWexlinkCard();
    void writeWexlinkCard();
    // The record's channel ranges for the sample rate and the consecutive
    // answer in WizardChoice; answer gets it before the first channel's range
    // is narrowed.
    void setWexlinkRanges(const char* recordMember, int count, const std::function<void(bool)>& answer);
    // Channels 2.. follow on from channel 1.
    static void fillWexlinkChannels(const WexlinkChannels& channels);
    // A timed state's wait: work (if any) on the input that finds the counter
    // at 0, true once the wait is over.
    bool wexlinkWait(unsigned long elapsedms, void (WexlinkFlow::*work)());

    WizardContext& m_context;
    Machine& m_machine;
    WizardChoiceRecord& m_choices;
    std::uint32_t m_timerElapsedMs = 0;
};
