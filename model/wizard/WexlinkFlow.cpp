// The Wex link channel wizard: the bus sample rate, the bus channel of each of
// the card's inputs and outputs and the input names. The flow reads the card
// into the choice record when it starts, the user edits the record, and only
// Apply writes the record back to the card.

#include "wizard/WexlinkFlow.h"

#include "common/ChildObject.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardSvIds.h"

#include <string>

namespace {

// Channel counts of the two sides. They bound the lookup loops and also set how far below the last
// bus channel a consecutive block may start.
const int Inputs = 8;
const int Outputs = 6;
// The record's names for the assignments; the card's own SVs use the shorter "InputAssignment" and
// "OutputAssignment".
const char* const InputMember = "WexlinkInputAssignment";
const char* const OutputMember = "WexlinkOutputAssignment";
// The highest bus channel at 48 kHz and at 96 kHz.
const Kst::ULong BusChannels48k = 256;
const Kst::ULong BusChannels96k = 128;

// Gives typed access to an SV found by name or id. The pointer form of the cast yields null on a
// mismatch, so a wrong type ends in an exception that carries the SV's id and not in a misread
// value.
template <class T>
Kst::SV<T>& narrowed(Kst::SVBase& sv)
{
    auto* typed = dynamic_cast<Kst::SV<T>*>(&sv);
    if (!typed)
        throw Kst::BadSVTypeException(sv.getId());
    return *typed;
}

// Channels count from 1 in the names: channel 3 with "InputName" gives "Channel_3_InputName".
std::string channelName(int channel, const char* member)
{
    return "Channel_" + std::to_string(channel) + "_" + member;
}

// Whether every channel follows on from the one before.
bool isConsecutive(const std::vector<Kst::SV<Kst::ULong>*>& channels)
{
    const Kst::InternalAddress internal;
    // Each channel is compared with the first plus its index, so 5, 6, 7 passes and 5, 6, 8 fails
    // at index 2. The list must not be empty, since front() is read unchecked; the callers pass 8
    // or 6 channels.
    const unsigned long long first = channels.front()->getValue(internal, false);
    for (std::size_t n = 1; n < channels.size(); ++n) {
        if (channels[n]->getValue(internal, false) != first + n)
            return false;
    }
    return true;
}

void setUnits(Kst::SV<Kst::ULong>& sv, unsigned long long value)
{
    sv.setValueUnits(static_cast<double>(value), Kst::InternalAddress(), true);
}

} // namespace

WexlinkFlow::WexlinkFlow(WizardContext& context)
    : m_context(context)
    , m_machine(context.machine())
    , m_choices(context.choices())
{
}

// Looked up again at each call, so no reference to the card is held from one screen to the next.
Kst::OxaObject& WexlinkFlow::wexlinkCard()
{
    return findChildObject(m_context.node(), "WexX");
}

// The result holds pointers to the object's own SVs in channel order, with channel 1 at index 0.
// One SV of another type makes the whole lookup throw.
WexlinkFlow::WexlinkChannels WexlinkFlow::wexlinkAssignments(Kst::OxaObject& object, const char* member, int count)
{
    WexlinkChannels channels;
    for (int channel = 1; channel <= count; ++channel)
        channels.push_back(&narrowed<Kst::ULong>(WizardContext::svNamed(object, channelName(channel, member))));
    return channels;
}

// Runs on a tick of the start screen and replaces whatever an earlier run left in the record.
// Besides copying the values it works out the Yes or No that the two "consecutive" questions will
// offer.
void WexlinkFlow::readWexlinkCard()
{
    const Kst::InternalAddress internal;
    Kst::OxaObject& card = wexlinkCard();
    Kst::OxaObject& record = m_choices.object();

    const Kst::UByte rate = narrowed<Kst::UByte>(WizardContext::svNamed(card, "SampleRate")).getValue(internal, false);
    narrowed<Kst::UByte>(WizardContext::svNamed(record, "WexlinkSampleRate")).setValueUnits(rate, internal, true);

    // Widest range first, so that every value of the card is taken as it is.
    const auto copySide = [&](const char* cardMember, const char* recordMember, int count) {
        const WexlinkChannels from = wexlinkAssignments(card, cardMember, count);
        const WexlinkChannels to = wexlinkAssignments(record, recordMember, count);
        // An earlier run may have left a lower limit on these SVs, for instance 121 on the first
        // input after a consecutive block at 96 kHz.
        for (Kst::SV<Kst::ULong>* channel : to)
            channel->setMax(BusChannels48k);
        for (int n = 0; n < count; ++n)
            setUnits(*to[n], from[n]->getValue(internal, false));
        // Judged on the card's values, before the user has edited anything.
        return isConsecutive(from);
    };
    // The copying itself happens inside this argument: copySide fills the record and its result
    // then picks the machine's value. Removing the update would drop the copy too.
    m_machine.UpdateAreWexlinkInputConsecutive(copySide("InputAssignment", InputMember, Inputs)
                                                   ? Machine::eAreWexlinkInputConsecutive::Yes
                                                   : Machine::eAreWexlinkInputConsecutive::No);
    m_machine.UpdateAreWexlinkOutputConsecutive(copySide("OutputAssignment", OutputMember, Outputs)
                                                    ? Machine::eAreWexlinkOutputConsecutive::Yes
                                                    : Machine::eAreWexlinkOutputConsecutive::No);

    // Names exist for the inputs only, so the outputs have no such loop here or in
    // writeWexlinkCard().
    for (int channel = 1; channel <= Inputs; ++channel) {
        const Kst::OxaString name =
            narrowed<Kst::OxaString>(WizardContext::svNamed(card, channelName(channel, "InputName")))
                .getValue(internal, false);
        narrowed<Kst::OxaString>(WizardContext::svNamed(record, channelName(channel, "WexlinkInputName")))
            .setValue(name, internal, true);
    }
}

// The counterpart of readWexlinkCard(), run on a tick of the apply screen. It first collects and
// type checks the SVs of both objects, then writes the rate, the input channels, the input names
// and the output channels.
void WexlinkFlow::writeWexlinkCard()
{
    const Kst::InternalAddress internal;
    Kst::OxaObject& record = m_choices.object();
    Kst::OxaObject& card = wexlinkCard();
    // Every lookup before the first write: a missing SV leaves the card as it was.
    const WexlinkChannels inputs = wexlinkAssignments(record, InputMember, Inputs);
    // Serves the record and the card alike; only the member part of the name differs between them.
    const auto names = [](Kst::OxaObject& object, const char* member) {
        std::vector<Kst::SV<Kst::OxaString>*> found;
        for (int channel = 1; channel <= Inputs; ++channel)
            found.push_back(&narrowed<Kst::OxaString>(WizardContext::svNamed(object, channelName(channel, member))));
        return found;
    };
    const auto inputNames = names(record, "WexlinkInputName");
    const WexlinkChannels outputs = wexlinkAssignments(record, OutputMember, Outputs);
    Kst::SV<Kst::UByte>& rate = narrowed<Kst::UByte>(WizardContext::svNamed(record, "WexlinkSampleRate"));
    const WexlinkChannels cardInputs = wexlinkAssignments(card, "InputAssignment", Inputs);
    const auto cardInputNames = names(card, "InputName");
    const WexlinkChannels cardOutputs = wexlinkAssignments(card, "OutputAssignment", Outputs);
    Kst::SV<Kst::UByte>& cardRate = narrowed<Kst::UByte>(WizardContext::svNamed(card, "SampleRate"));

    // The rate first: the channel range depends on it.
    cardRate.setValueUnits(rate.getValue(internal, false), internal, true);
    for (int n = 0; n < Inputs; ++n)
        setUnits(*cardInputs[n], inputs[n]->getValue(internal, false));
    for (int n = 0; n < Inputs; ++n)
        cardInputNames[n]->setValue(inputNames[n]->getValue(internal, false), internal, true);
    for (int n = 0; n < Outputs; ++n)
        setUnits(*cardOutputs[n], outputs[n]->getValue(internal, false));
}

// Sets the limits of one side from the chosen rate and passes the Yes or No of the current screen
// to answer, which updates that side's own machine value. It reads the rate from the record, so
// the sample rate screen must have stored its choice first.
void WexlinkFlow::setWexlinkRanges(const char* recordMember, int count, const std::function<void(bool)>& answer)
{
    const Kst::InternalAddress internal;
    Kst::OxaObject& record = m_choices.object();
    const WexlinkChannels channels = wexlinkAssignments(record, recordMember, count);
    const bool at96k =
        narrowed<Kst::UByte>(WizardContext::svNamed(record, "WexlinkSampleRate")).getValue(internal, false) == 1;
    const Kst::ULong highest = at96k ? BusChannels96k : BusChannels48k;
    // Every channel gets the full range again, which also lifts the lower limit on the first one
    // if the user comes back and now answers No.
    for (Kst::SV<Kst::ULong>* channel : channels)
        channel->setMax(highest);
    // Zero means No; a different value counts as Yes. With Yes at 96 kHz the first of 8 inputs is
    // then limited to 128 - 7 = 121, so the block can end on 128. For 6 outputs at 48 kHz it is
    // 256 - 5 = 251.
    const bool consecutive = m_context.sv(WizardSvIds::WizardChoiceId).getValueUnits(internal, false) != 0;
    answer(consecutive);
    // A block that starts there still ends on the last bus channel.
    if (consecutive)
        channels.front()->setMax(highest - static_cast<Kst::ULong>(count - 1));
}

// Derives the rest of the block from the first channel: a start of 10 on the input side gives 11
// to 17 for the other seven. The limit set by setWexlinkRanges() keeps the last one within the bus
// range.
void WexlinkFlow::fillWexlinkChannels(const WexlinkChannels& channels)
{
    const unsigned long long start = channels.front()->getValue(Kst::InternalAddress(), false);
    for (std::size_t n = 1; n < channels.size(); ++n)
        setUnits(*channels[n], start + n);
}

void WexlinkFlow::checkWexlinkDuplicateChannels()
{
    const Kst::InternalAddress internal;
    Kst::OxaObject& record = m_choices.object();
    std::vector<Kst::ULong> channels;
    // Inputs and outputs go into one list of 14 values, so an input and an output on the same bus
    // channel count as duplicates as well.
    for (const WexlinkChannels& side :
         {wexlinkAssignments(record, InputMember, Inputs), wexlinkAssignments(record, OutputMember, Outputs)}) {
        for (Kst::SV<Kst::ULong>* channel : side)
            channels.push_back(channel->getValue(internal, false));
    }
    // Cleared first, because an earlier check may have raised the warning for channels that the
    // user has since changed.
    m_machine.UpdateWexlinkDuplicateChannelWarning(false);
    for (std::size_t i = 0; i + 1 < channels.size(); ++i) {
        // Starting at i + 1 compares each pair once, at most 91 pairs for 14 channels. The first
        // match settles the answer.
        for (std::size_t j = i + 1; j < channels.size(); ++j) {
            if (channels[i] == channels[j]) {
                m_machine.UpdateWexlinkDuplicateChannelWarning(true);
                return;
            }
        }
    }
}

// Shared by the timed screens: does the work, if there is one, and returns true once the wait is
// over. If the wait were 1000 ms, ticks of 400 would leave 400, then 800, and the third, at 1200,
// would return true.
bool WexlinkFlow::wexlinkWait(unsigned long elapsedms, void (WexlinkFlow::*work)())
{
    // A counter of 0 marks the start of the wait. The work runs before the time is added, so if it
    // throws, the counter is still 0 and a later tick starts the work again.
    if (work && m_timerElapsedMs == 0)
        (this->*work)();
    // The counter never exceeds the wait between inputs, so the sum cannot wrap.
    const unsigned long long waited = m_timerElapsedMs + static_cast<unsigned long long>(elapsedms);
    // A sum exactly equal to the limit still waits; only a larger one ends the screen.
    if (waited <= WizardContext::TimedScreenMs) {
        m_timerElapsedMs = static_cast<std::uint32_t>(waited);
        return false;
    }
    m_timerElapsedMs = 0;
    return true;
}

void WexlinkFlow::onEntry_RunAllPromptWexlink()
{
    m_context.setTitleString("Do you want to run Wex link wizard?");
    m_context.setWizardChoice("Yes");
}

void WexlinkFlow::onEntry_StartWexlinkWizard()
{
    m_context.setTitleString("Running Wex link Wizard...");
    // Leaving a timed screen early keeps a partial count. Without this reset the first tick would
    // skip readWexlinkCard() and the screens would show old record values.
    m_timerElapsedMs = 0;
}

bool WexlinkFlow::StartWexlinkWizard_WizardTimer(unsigned long elapsedms)
{
    return wexlinkWait(elapsedms, &WexlinkFlow::readWexlinkCard);
}

void WexlinkFlow::onEntry_StartWexlinkWizardWarning()
{
    m_context.setTitleString("Completing Wex link Wizard will overwrite your Wex link Utility settings.");
}

// Borrows the generic choice SV for the rates: it takes over the list of the record's SV, then a
// matching limit, and last the current value, which has to fit that limit.
void WexlinkFlow::onEntry_WexlinkSampleRate()
{
    const Kst::InternalAddress internal;
    Kst::SV<Kst::UByte>& rate = narrowed<Kst::UByte>(m_choices.sv("WexlinkSampleRate"));
    const std::vector<Kst::OxaString> rates = rate.getEnumList();
    Kst::SV<Kst::ULong>& choice = narrowed<Kst::ULong>(m_context.sv(WizardSvIds::WizardGenericEnumChoiceId));
    choice.setEnumList(rates);
    // The highest index is one less than the count, so two rates give 1. An empty list gives 0, as
    // size() - 1 would wrap around.
    choice.setMax(static_cast<Kst::ULong>(rates.empty() ? 0 : rates.size() - 1));
    choice.setValueUnits(rate.getValue(internal, false), internal, true);
    m_context.setTitleString("Select Wex link sample rate:");
}

bool WexlinkFlow::WexlinkSampleRate_WizardNext()
{
    const Kst::InternalAddress internal;
    // The index can be stored directly because the entry filled the choice from this same SV's
    // list.
    const Kst::ULong chosen =
        narrowed<Kst::ULong>(m_context.sv(WizardSvIds::WizardGenericEnumChoiceId)).getValue(internal, false);
    narrowed<Kst::UByte>(m_choices.sv("WexlinkSampleRate")).setValueUnits(chosen, internal, true);
    // Index 1 is the 96 kHz entry, the same test that setWexlinkRanges() uses for the smaller
    // range.
    m_machine.UpdateWexlink96kSampleRateWarning(chosen == 1);
    return true;
}

void WexlinkFlow::onEntry_WexlinkSampleRateWarning()
{
    m_context.setTitleString("At 96 kHz, Wex link has a valid channel range of 1-128.");
}

void WexlinkFlow::onEntry_WexlinkInputConsecutive()
{
    m_context.setTitleString("Are the input channels consecutive?");
    // Offers what the card showed at the start, or the user's own last answer once this question
    // has been passed.
    m_context.setWizardChoice(
        m_machine.GetAreWexlinkInputConsecutiveValue() == Machine::eAreWexlinkInputConsecutive::Yes ? "Yes" : "No");
}

bool WexlinkFlow::WexlinkInputConsecutive_WizardNext()
{
    // The lambda is called before setWexlinkRanges() returns, so capturing this is enough.
    setWexlinkRanges(InputMember, Inputs, [this](bool consecutive) {
        m_machine.UpdateAreWexlinkInputConsecutive(consecutive ? Machine::eAreWexlinkInputConsecutive::Yes
                                                               : Machine::eAreWexlinkInputConsecutive::No);
    });
    return true;
}

void WexlinkFlow::onEntry_WexlinkInputStartChannel()
{
    m_context.setTitleString("Select consecutive input channels:");
}

bool WexlinkFlow::WexlinkInputStartChannel_WizardNext()
{
    fillWexlinkChannels(wexlinkAssignments(m_choices.object(), InputMember, Inputs));
    return true;
}

void WexlinkFlow::onEntry_WexlinkInputManualEdit()
{
    m_context.setTitleString("Edit Wex link input channels manually:");
}

void WexlinkFlow::onEntry_WexlinkInputNames()
{
    m_context.setTitleString("Edit Wex link input names:");
}

void WexlinkFlow::onEntry_WexlinkOutputConsecutive()
{
    m_context.setTitleString("Are the output channels consecutive?");
    m_context.setWizardChoice(
        m_machine.GetAreWexlinkOutputConsecutiveValue() == Machine::eAreWexlinkOutputConsecutive::Yes ? "Yes" : "No");
}

bool WexlinkFlow::WexlinkOutputConsecutive_WizardNext()
{
    // The same steps as for the inputs, but with 6 channels the first may go up to 123 at 96 kHz.
    setWexlinkRanges(OutputMember, Outputs, [this](bool consecutive) {
        m_machine.UpdateAreWexlinkOutputConsecutive(consecutive ? Machine::eAreWexlinkOutputConsecutive::Yes
                                                                : Machine::eAreWexlinkOutputConsecutive::No);
    });
    return true;
}

void WexlinkFlow::onEntry_WexlinkOutputStartChannel()
{
    m_context.setTitleString("Select consecutive output channels:");
}

bool WexlinkFlow::WexlinkOutputStartChannel_WizardNext()
{
    fillWexlinkChannels(wexlinkAssignments(m_choices.object(), OutputMember, Outputs));
    // Must follow the fill, which has just changed five of the six output channels; the check
    // reads them from the record.
    checkWexlinkDuplicateChannels();
    return true;
}

void WexlinkFlow::onEntry_WexlinkOutputManualEdit()
{
    m_context.setTitleString("Edit Wex link output channels manually:");
}

bool WexlinkFlow::WexlinkOutputManualEdit_WizardNext()
{
    // The channels were edited one by one, so there is nothing to fill and only the check remains.
    checkWexlinkDuplicateChannels();
    return true;
}

void WexlinkFlow::onEntry_StartWexlinkDuplicateWarning()
{
    m_context.setTitleString("Some Wex link channels are duplicated. This can cause audio issues.");
}

void WexlinkFlow::onEntry_PromptWexlinkApply()
{
    m_context.setWizardChoice("Yes");
    m_context.setTitleString("Apply the Wex link changes?");
}

void WexlinkFlow::onEntry_WexlinkApply()
{
    m_context.setTitleString("Applying Wex link changes...");
    // Makes the next tick count as the first one, which is the tick that writes the card.
    m_timerElapsedMs = 0;
}

bool WexlinkFlow::WexlinkApply_WizardTimer(unsigned long elapsedms)
{
    // The only call that leads to a write of the card; before this screen the changes exist in the
    // record alone.
    return wexlinkWait(elapsedms, &WexlinkFlow::writeWexlinkCard);
}

void WexlinkFlow::onEntry_WexlinkComplete()
{
    m_timerElapsedMs = 0;
    m_context.setTitleString("Wex link Wizard complete...");
}

bool WexlinkFlow::WexlinkComplete_WizardTimer(unsigned long elapsedms)
{
    // No work is passed, so this screen only lets its time run out.
    return wexlinkWait(elapsedms, nullptr);
}
