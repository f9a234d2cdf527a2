// The Wex link channel wizard: the bus sample rate, the bus channel of each of
// the card's inputs and outputs and the input names. The flow reads the card
// into the choice record when it starts, the user edits the record, and only
// Apply writes the record back to the card.

#include "wizard/zelMoravexWizard.h"

#include "common/ChildObject.h"

#include <string>

namespace {

const int Inputs = 8;
const int Outputs = 6;
// These are the last parts of the record's SV names; the card uses the shorter "InputAssignment"
// and "OutputAssignment" for the same channels.
const char* const InputMember = "WexlinkInputAssignment";
const char* const OutputMember = "WexlinkOutputAssignment";
// The highest bus channel at 48 kHz and at 96 kHz.
const Kst::ULong BusChannels48k = 256;
const Kst::ULong BusChannels96k = 128;
// A timed state's wait ends on the first input that takes it beyond this.
const unsigned long long WexlinkWaitMs = 1000;

// Gives the typed view of an SV. A type mismatch throws with the SV's id, so callers can use the
// reference without a check of their own.
template <class T>
Kst::SV<T>& narrowed(Kst::SVBase& sv)
{
    auto* typed = dynamic_cast<Kst::SV<T>*>(&sv);
    if (!typed)
        throw Kst::BadSVTypeException(sv.getId());
    return *typed;
}

// Channels count from 1 here: channel 3 with "InputName" gives "Channel_3_InputName".
std::string channelName(int channel, const char* member)
{
    return "Channel_" + std::to_string(channel) + "_" + member;
}

// Whether every channel follows on from the one before.
bool isConsecutive(const std::vector<Kst::SV<Kst::ULong>*>& channels)
{
    const Kst::InternalAddress internal;
    // The list must not be empty; the callers pass eight inputs or six outputs. Starting at 5, the
    // values 5, 6, 7 pass, while 5, 6, 8 fail at n = 2 because 7 is expected.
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

Kst::OxaObject& zelMoravexWizard::wexlinkCard()
{
    return findChildObject(*getParent(), "WexX");
}

// Collects the assignment SVs in channel order, so element 0 is channel 1. The list holds pointers
// to the object's SVs and does not own them. An SV of the wrong type throws before a list is
// returned.
zelMoravexWizard::WexlinkChannels zelMoravexWizard::wexlinkAssignments(Kst::OxaObject& object, const char* member,
                                                                       int count)
{
    WexlinkChannels channels;
    for (int channel = 1; channel <= count; ++channel)
        channels.push_back(&narrowed<Kst::ULong>(svNamed(object, channelName(channel, member))));
    return channels;
}

// Copies the sample rate, assignments and input names from the card into the choice record, and
// notes for each side whether its channels are consecutive. It runs on the start screen's first
// tick, before the user can edit anything.
void zelMoravexWizard::readWexlinkCard()
{
    const Kst::InternalAddress internal;
    Kst::OxaObject& card = wexlinkCard();
    Kst::OxaObject& record = choiceRecord();

    const Kst::UByte rate = narrowed<Kst::UByte>(svNamed(card, "SampleRate")).getValue(internal, false);
    narrowed<Kst::UByte>(svNamed(record, "WexlinkSampleRate")).setValueUnits(rate, internal, true);

    // Widest range first, so that every value of the card is taken as it is.
    const auto copySide = [&](const char* cardMember, const char* recordMember, int count) {
        const WexlinkChannels from = wexlinkAssignments(card, cardMember, count);
        const WexlinkChannels to = wexlinkAssignments(record, recordMember, count);
        // An earlier pass may have left a lower limit, such as 128 at 96 kHz or 121 on the first
        // of eight inputs. Raising all limits first keeps that from affecting the copied values.
        for (Kst::SV<Kst::ULong>* channel : to)
            channel->setMax(BusChannels48k);
        for (int n = 0; n < count; ++n)
            setUnits(*to[n], from[n]->getValue(internal, false));
        // Judged by the card's own values, not by the copies in the record.
        return isConsecutive(from);
    };
    // These two states later preselect the answer to the consecutive questions.
    UpdateAreWexlinkInputConsecutive(copySide("InputAssignment", InputMember, Inputs)
                                         ? eAreWexlinkInputConsecutive::Yes
                                         : eAreWexlinkInputConsecutive::No);
    UpdateAreWexlinkOutputConsecutive(copySide("OutputAssignment", OutputMember, Outputs)
                                          ? eAreWexlinkOutputConsecutive::Yes
                                          : eAreWexlinkOutputConsecutive::No);

    for (int channel = 1; channel <= Inputs; ++channel) {
        const Kst::OxaString name =
            narrowed<Kst::OxaString>(svNamed(card, channelName(channel, "InputName"))).getValue(internal, false);
        narrowed<Kst::OxaString>(svNamed(record, channelName(channel, "WexlinkInputName")))
            .setValue(name, internal, true);
    }
}

// The counterpart of readWexlinkCard: collects all SVs of the record and the card, then writes the
// rate, input channels, input names and output channels in that order.
void zelMoravexWizard::writeWexlinkCard()
{
    const Kst::InternalAddress internal;
    Kst::OxaObject& record = choiceRecord();
    Kst::OxaObject& card = wexlinkCard();
    // Every lookup before the first write: a missing SV leaves the card as it was.
    const WexlinkChannels inputs = wexlinkAssignments(record, InputMember, Inputs);
    // Finds the eight name SVs of either object, in the same order for both, so that index n means
    // the same channel on each side.
    const auto names = [](Kst::OxaObject& object, const char* member) {
        std::vector<Kst::SV<Kst::OxaString>*> found;
        for (int channel = 1; channel <= Inputs; ++channel)
            found.push_back(&narrowed<Kst::OxaString>(svNamed(object, channelName(channel, member))));
        return found;
    };
    const auto inputNames = names(record, "WexlinkInputName");
    const WexlinkChannels outputs = wexlinkAssignments(record, OutputMember, Outputs);
    Kst::SV<Kst::UByte>& rate = narrowed<Kst::UByte>(svNamed(record, "WexlinkSampleRate"));
    const WexlinkChannels cardInputs = wexlinkAssignments(card, "InputAssignment", Inputs);
    const auto cardInputNames = names(card, "InputName");
    const WexlinkChannels cardOutputs = wexlinkAssignments(card, "OutputAssignment", Outputs);
    Kst::SV<Kst::UByte>& cardRate = narrowed<Kst::UByte>(svNamed(card, "SampleRate"));

    // The rate first: the channel range depends on it.
    cardRate.setValueUnits(rate.getValue(internal, false), internal, true);
    for (int n = 0; n < Inputs; ++n)
        setUnits(*cardInputs[n], inputs[n]->getValue(internal, false));
    for (int n = 0; n < Inputs; ++n)
        cardInputNames[n]->setValue(inputNames[n]->getValue(internal, false), internal, true);
    for (int n = 0; n < Outputs; ++n)
        setUnits(*cardOutputs[n], outputs[n]->getValue(internal, false));
}

// Sets the highest selectable bus channel for one side, reports the answer through the callback,
// and for a consecutive block lowers the limit of its first channel. With eight inputs at 96 kHz
// that is 128 - 7 = 121, so the block can end at 128; with six outputs at 48 kHz it is 256 - 5 =
// 251.
void zelMoravexWizard::setWexlinkRanges(const char* recordMember, int count, const std::function<void(bool)>& answer)
{
    const Kst::InternalAddress internal;
    Kst::OxaObject& record = choiceRecord();
    const WexlinkChannels channels = wexlinkAssignments(record, recordMember, count);
    // Index 1 of the sample rate list is 96 kHz; every other value gets the 48 kHz range.
    const bool at96k = narrowed<Kst::UByte>(svNamed(record, "WexlinkSampleRate")).getValue(internal, false) == 1;
    const Kst::ULong highest = at96k ? BusChannels96k : BusChannels48k;
    // Every channel gets the full range again, the first included. This undoes a lowered start
    // limit when the user goes back and answers "No".
    for (Kst::SV<Kst::ULong>* channel : channels)
        channel->setMax(highest);
    // Read from the wizard's Yes/No choice, where any value but zero counts as yes.
    const bool consecutive = getSv(WizardChoiceId, internal)->getValueUnits(internal, false) != 0;
    answer(consecutive);
    // A block that starts there still ends on the last bus channel.
    if (consecutive)
        channels.front()->setMax(highest - static_cast<Kst::ULong>(count - 1));
}

// Numbers the rest of a block from its first channel: a start of 10 with eight inputs gives 11 to
// 17 for the others. The limit set by setWexlinkRanges on the first channel keeps the last one in
// range.
void zelMoravexWizard::fillWexlinkChannels(const WexlinkChannels& channels)
{
    const unsigned long long start = channels.front()->getValue(Kst::InternalAddress(), false);
    for (std::size_t n = 1; n < channels.size(); ++n)
        setUnits(*channels[n], start + n);
}

// Compares inputs and outputs as one list of 14 channels, so an input and an output that share a
// bus channel count as a duplicate, just as two inputs do. The result is only a warning state; no
// assignment is changed.
void zelMoravexWizard::checkWexlinkDuplicateChannels()
{
    const Kst::InternalAddress internal;
    Kst::OxaObject& record = choiceRecord();
    std::vector<Kst::ULong> channels;
    for (const WexlinkChannels& side :
         {wexlinkAssignments(record, InputMember, Inputs), wexlinkAssignments(record, OutputMember, Outputs)}) {
        for (Kst::SV<Kst::ULong>* channel : side)
            channels.push_back(channel->getValue(internal, false));
    }
    // Cleared first, so a warning from an earlier pass goes away once the channels differ.
    UpdateWexlinkDuplicateChannelWarning(false);
    // Writing the bound as i + 1 avoids subtracting from an unsigned size. Each pair is compared
    // once, and the first match settles the answer.
    for (std::size_t i = 0; i + 1 < channels.size(); ++i) {
        for (std::size_t j = i + 1; j < channels.size(); ++j) {
            if (channels[i] == channels[j]) {
                UpdateWexlinkDuplicateChannelWarning(true);
                return;
            }
        }
    }
}

// Shared by the timed states: runs the work while the counter is zero, then answers false until
// the wait is over. Ticks of 600 ms run the work on the first and answer true on the second, at
// 1200. A null work only waits. If the work throws, the counter is still zero and a further tick
// tries it again.
bool zelMoravexWizard::wexlinkWait(unsigned long elapsedms, void (zelMoravexWizard::*work)())
{
    if (work && wexlinkTimerElapsedMs == 0)
        (this->*work)();
    // The counter never exceeds the wait between inputs, so the sum cannot wrap.
    const unsigned long long waited = wexlinkTimerElapsedMs + static_cast<unsigned long long>(elapsedms);
    // Exactly 1000 ms still waits, since the wait must be exceeded.
    if (waited <= WexlinkWaitMs) {
        wexlinkTimerElapsedMs = static_cast<std::uint32_t>(waited);
        return false;
    }
    // The timed states share this counter, so it is left at zero for the next one.
    wexlinkTimerElapsedMs = 0;
    return true;
}

void zelMoravexWizard::onEntry_RunAllPromptWexlink()
{
    setTitleString("Do you want to run Wex link wizard?");
    setWizardChoice("Yes");
}

// The zero makes the first timer tick read the card. Entry itself only sets the title.
void zelMoravexWizard::onEntry_StartWexlinkWizard()
{
    setTitleString("Running Wex link Wizard...");
    wexlinkTimerElapsedMs = 0;
}

bool zelMoravexWizard::StartWexlinkWizard_WizardTimer(unsigned long elapsedms)
{
    return wexlinkWait(elapsedms, &zelMoravexWizard::readWexlinkCard);
}

void zelMoravexWizard::onEntry_StartWexlinkWizardWarning()
{
    setTitleString("Completing Wex link Wizard will overwrite your Wex link Utility settings.");
}

// Offers the record's sample rates through the generic choice. The list and its limit are set
// before the value, so that the value meets the new range and not that of an earlier question.
void zelMoravexWizard::onEntry_WexlinkSampleRate()
{
    const Kst::InternalAddress internal;
    Kst::SV<Kst::UByte>& rate = narrowed<Kst::UByte>(svNamed(choiceRecord(), "WexlinkSampleRate"));
    const std::vector<Kst::OxaString> rates = rate.getEnumList();
    Kst::SV<Kst::ULong>& choice = narrowed<Kst::ULong>(*getSv(WizardGenericEnumChoiceId, internal));
    choice.setEnumList(rates);
    // The limit is the last index: two rates give 1. An empty list is handled apart because size()
    // - 1 would wrap to a huge number.
    choice.setMax(static_cast<Kst::ULong>(rates.empty() ? 0 : rates.size() - 1));
    choice.setValueUnits(rate.getValue(internal, false), internal, true);
    setTitleString("Select Wex link sample rate:");
}

// Stores the chosen index in the record only; the card keeps its rate until Apply. Index 1, which
// is 96 kHz, also raises the warning about the smaller channel range.
bool zelMoravexWizard::WexlinkSampleRate_WizardNext()
{
    const Kst::InternalAddress internal;
    const Kst::ULong chosen =
        narrowed<Kst::ULong>(*getSv(WizardGenericEnumChoiceId, internal)).getValue(internal, false);
    narrowed<Kst::UByte>(svNamed(choiceRecord(), "WexlinkSampleRate")).setValueUnits(chosen, internal, true);
    UpdateWexlink96kSampleRateWarning(chosen == 1);
    return true;
}

void zelMoravexWizard::onEntry_WexlinkSampleRateWarning()
{
    setTitleString("At 96 kHz, Wex link has a valid channel range of 1-128.");
}

// Preselects the answer from the state set by readWexlinkCard or by the user's earlier answer.
void zelMoravexWizard::onEntry_WexlinkInputConsecutive()
{
    setTitleString("Are the input channels consecutive?");
    setWizardChoice(GetAreWexlinkInputConsecutiveValue() == eAreWexlinkInputConsecutive::Yes ? "Yes" : "No");
}

// Sets the input channel limits for the rate chosen before and stores the answer, so the rate step
// has to come first.
bool zelMoravexWizard::WexlinkInputConsecutive_WizardNext()
{
    setWexlinkRanges(InputMember, Inputs, [this](bool consecutive) {
        UpdateAreWexlinkInputConsecutive(consecutive ? eAreWexlinkInputConsecutive::Yes
                                                     : eAreWexlinkInputConsecutive::No);
    });
    return true;
}

void zelMoravexWizard::onEntry_WexlinkInputStartChannel()
{
    setTitleString("Select consecutive input channels:");
}

// Fills inputs 2 to 8 from the first. Duplicates are not checked here but in the output steps,
// where both sides are compared together.
bool zelMoravexWizard::WexlinkInputStartChannel_WizardNext()
{
    fillWexlinkChannels(wexlinkAssignments(choiceRecord(), InputMember, Inputs));
    return true;
}

void zelMoravexWizard::onEntry_WexlinkInputManualEdit()
{
    setTitleString("Edit Wex link input channels manually:");
}

void zelMoravexWizard::onEntry_WexlinkInputNames()
{
    setTitleString("Edit Wex link input names:");
}

// Same as for the inputs, with the output side's own state.
void zelMoravexWizard::onEntry_WexlinkOutputConsecutive()
{
    setTitleString("Are the output channels consecutive?");
    setWizardChoice(GetAreWexlinkOutputConsecutiveValue() == eAreWexlinkOutputConsecutive::Yes ? "Yes" : "No");
}

bool zelMoravexWizard::WexlinkOutputConsecutive_WizardNext()
{
    setWexlinkRanges(OutputMember, Outputs, [this](bool consecutive) {
        UpdateAreWexlinkOutputConsecutive(consecutive ? eAreWexlinkOutputConsecutive::Yes
                                                      : eAreWexlinkOutputConsecutive::No);
    });
    return true;
}

void zelMoravexWizard::onEntry_WexlinkOutputStartChannel()
{
    setTitleString("Select consecutive output channels:");
}

// The block must be filled before the check, or outputs 2 to 6 would be compared with their old
// channels.
bool zelMoravexWizard::WexlinkOutputStartChannel_WizardNext()
{
    fillWexlinkChannels(wexlinkAssignments(choiceRecord(), OutputMember, Outputs));
    checkWexlinkDuplicateChannels();
    return true;
}

void zelMoravexWizard::onEntry_WexlinkOutputManualEdit()
{
    setTitleString("Edit Wex link output channels manually:");
}

// The edited values are already in the record, so only the duplicate check is left to do.
bool zelMoravexWizard::WexlinkOutputManualEdit_WizardNext()
{
    checkWexlinkDuplicateChannels();
    return true;
}

void zelMoravexWizard::onEntry_StartWexlinkDuplicateWarning()
{
    setTitleString("Some Wex link channels are duplicated. This can cause audio issues.");
}

void zelMoravexWizard::onEntry_PromptWexlinkApply()
{
    setWizardChoice("Yes");
    setTitleString("Apply the Wex link changes?");
}

// Resets the counter so that the first tick of this state writes the card.
void zelMoravexWizard::onEntry_WexlinkApply()
{
    setTitleString("Applying Wex link changes...");
    wexlinkTimerElapsedMs = 0;
}

// Writes the record to the card once, then keeps the title up for the rest of the wait.
bool zelMoravexWizard::WexlinkApply_WizardTimer(unsigned long elapsedms)
{
    return wexlinkWait(elapsedms, &zelMoravexWizard::writeWexlinkCard);
}

void zelMoravexWizard::onEntry_WexlinkComplete()
{
    wexlinkTimerElapsedMs = 0;
    setTitleString("Wex link Wizard complete...");
}

// Nothing left to do: the closing title just stays up until the wait has passed.
bool zelMoravexWizard::WexlinkComplete_WizardTimer(unsigned long elapsedms)
{
    return wexlinkWait(elapsedms, nullptr);
}
