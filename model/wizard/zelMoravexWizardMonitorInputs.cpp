// The stage monitors' inputs: each monitor's source, offered as the XLR jack
// formats of the sources chosen before allow, and its input processing.

#include "wizard/zelMoravexWizard.h"

#include <algorithm>
#include <array>

namespace {

// A jack's analog source and its AES sources.
struct MonitorJack
{
    const char* analog;
    std::array<const char*, 2> aes;
};

// The position in this table is the jack's index in onEntry_SelectMonitorInput, so both must keep
// the same order and size.
const MonitorJack MonitorJacks[2] = {{"Analog1", {"AES1", "AES2"}}, {"Analog2", {"AES3", "AES4"}}};

// None serves both for a source that does not use the jack and for a jack nobody has claimed yet.
enum class JackAudio
{
    None,
    Analog,
    Aes
};

// Compares whole source names, so they must match getSourceName's spelling exactly. "AES3" gives
// None for the first jack and Aes for the second.
JackAudio audioOn(const MonitorJack& jack, const std::string& source)
{
    if (source == jack.analog)
        return JackAudio::Analog;
    if (std::find(jack.aes.begin(), jack.aes.end(), source) != jack.aes.end())
        return JackAudio::Aes;
    return JackAudio::None;
}

} // namespace

// Collects the names of sources already taken: first the PA rows, unless only stage monitors are
// set up, then the monitors numbered below this one. For monitor 1 the second part adds nothing.
std::vector<std::string> zelMoravexWizard::sourcesBeforeMonitor(int monitor)
{
    static const char* const channelChoices[3] = {"WizardPaChannel1Source", "WizardPaChannel2Source",
                                                  "WizardPaChannel3Source"};
    std::vector<std::string> names;
    if (GetItemsToSetupValue() != eItemsToSetup::StageMonitors) {
        // Only LCR could ask for a fourth row, and it has no aux-fed subs.
        const int rows = static_cast<int>(GetPaInputFormatValue()) + 1 + (isSubAuxFed() ? 1 : 0);
        // The limit of 3 keeps the index inside channelChoices. A format value of 1 with aux-fed
        // subs gives 1 + 1 + 1 = 3 rows.
        for (int channel = 1; channel <= std::min(rows, 3); ++channel)
            names.push_back(getSourceName(choiceNumber(channelChoices[channel - 1])));
    }
    for (int earlier = 1; earlier < monitor; ++earlier)
        names.push_back(getSourceName(getMonitorSource(earlier)));
    return names;
}

// Works in two passes: the sources chosen before fix each jack's format, then every source that
// fits these formats is offered.
void zelMoravexWizard::onEntry_SelectMonitorInput()
{
    const int maxSource = getMaxInputSource();
    // The amplifier screens leave the current monitor at 0 when left forwards, and monitors count
    // from 1.
    if (getCurrentMonitor() == 0)
        setCurrentMonitor(1);
    const int monitor = static_cast<int>(getCurrentMonitor());
    setTitleString("Select input for monitor " + std::to_string(monitor) + ":");

    std::array<JackAudio, 2> jacks{JackAudio::None, JackAudio::None};
    for (const std::string& name : sourcesBeforeMonitor(monitor)) {
        for (std::size_t j = 0; j < jacks.size(); ++j) {
            const JackAudio audio = audioOn(MonitorJacks[j], name);
            if (audio == JackAudio::None)
                continue;
            // A jack carries analog or AES audio, never both.
            if (jacks[j] != JackAudio::None && jacks[j] != audio) {
                // Earlier choices already contradict each other, so the screen stops before it
                // fills the list or releases anything.
                reportFlowError("Error: XLR Format Conflict.");
                return;
            }
            jacks[j] = audio;
        }
    }

    std::vector<Kst::OxaString> offered;
    for (int source = 0; source <= maxSource; ++source) {
        const std::string name = getSourceName(source);
        bool usable = true;
        for (std::size_t j = 0; j < jacks.size(); ++j) {
            const JackAudio audio = audioOn(MonitorJacks[j], name);
            // A source is dropped only if it needs a jack already set to the other format. After
            // "AES1", "Analog1" is left out, while "AES2" and both formats of the still open
            // second jack remain.
            usable = usable && (audio == JackAudio::None || jacks[j] == JackAudio::None || jacks[j] == audio);
        }
        if (usable)
            offered.push_back(name);
    }
    // The stored source when it is offered, else the first one.
    fillChoiceList(WizardSourceSelectId, offered, getSourceName(getMonitorSource(monitor)));
    releaseJackFormats(offered);
    releaseClockReference(static_cast<unsigned>(monitor + 2));
}

// Moves on to the next monitor, or marks the inputs as done after the last one. With three
// monitors, 2 leads to 3 and No, while 3 stays current and gives Yes.
void zelMoravexWizard::nextMonitorInput(int monitor)
{
    if (GetMonitorCountValue() != monitor) {
        setCurrentMonitor(monitor + 1);
        SetMonitorInputSelectDoneValue(eMonitorInputSelectDone::No);
    } else {
        SetMonitorInputSelectDoneValue(eMonitorInputSelectDone::Yes);
    }
}

bool zelMoravexWizard::SelectMonitorInput_WizardNext()
{
    // Kept in a local because nextMonitorInput may move the current monitor on before the next
    // screen is worked out below.
    const int monitor = static_cast<int>(getCurrentMonitor());
    const std::string chosen = choiceListText(WizardSourceSelectId);
    const int maxSource = getMaxInputSource();
    // The list holds only the offered names, so its position is not the source number; the name is
    // searched for among all sources. If none matches, the stored source stays as it was.
    for (int source = 0; source <= maxSource; ++source) {
        if (getSourceName(source) == chosen) {
            setMonitorSourceMax(monitor, static_cast<Kst::UByte>(maxSource));
            setMonitorSource(monitor, static_cast<Kst::UByte>(source));
            break;
        }
    }

    // When processing can be offered, its prompt comes next and moves to the next monitor itself.
    // Otherwise processing is switched off and the move happens here.
    if (canOfferMonitorInputProcessing()) {
        SetMonitorSkipHwlValue(eMonitorSkipHwl::No);
        SetMonitorInputSelectDoneValue(eMonitorInputSelectDone::No);
    } else {
        setMonitorInputProcessing(monitor, false);
        nextMonitorInput(monitor);
        SetMonitorSkipHwlValue(eMonitorSkipHwl::Yes);
    }

    // The processing prompt goes first, then applying the setup after the last monitor, else the
    // next monitor's input.
    eNextInputSelectState next = eNextInputSelectState::Monitor;
    if (GetMonitorSkipHwlValue() == eMonitorSkipHwl::No)
        next = eNextInputSelectState::PromptHwlMonitorInput;
    else if (GetMonitorCountValue() == monitor)
        next = eNextInputSelectState::PromptApplySetup;
    checkPickedSource(chosen, ePreviousInputSelectState::Monitor, next);
    return true;
}

// Steps back one monitor. From monitor 1 the number becomes 0, which leads out of the inputs and
// back to the amplifiers.
bool zelMoravexWizard::SelectMonitorInput_WizardPrevious()
{
    const int previous = std::max(0, static_cast<int>(getCurrentMonitor()) - 1);
    setCurrentMonitor(previous);
    if (previous > 0) {
        // Worked out afresh, because the flag may still describe the monitor being left.
        SetMonitorSkipHwlValue(canOfferMonitorInputProcessing() ? eMonitorSkipHwl::No : eMonitorSkipHwl::Yes);
        return true;
    }

    // Back to the last monitor output's amplifier screens.
    const int last = lastMonitorOutput();
    // Without an amplifier choice for that output there is no amplifier state to restore.
    if (getAmpChoiceName(last).empty())
        return true;
    UpdateCurrentlySelectingLastMonitorAmp(eCurrentlySelectingLastMonitorAmp::Yes);
    // The channel parameter counts from 1 and outputs from 0, so output 3 is stored as 4.
    UpdateAmpSelectChannel(static_cast<eAmpSelectChannel>(last + 1));
    // With a single monitor output it is both the first and the last, so both flags are needed.
    if (firstMonitorOutput() == last)
        UpdateCurrentlySelectingFirstMonitorAmp(eCurrentlySelectingFirstMonitorAmp::Yes);
    const auto index = static_cast<std::size_t>(last);
    // Seen from the input screen, the previous amplifier is the last output's own, so both flags
    // describe that output and not the one before it. A custom amplifier counts as not in the
    // list.
    UpdatePreviousMonitorAmpInList(m_setupWalk.customAmp[index] ? ePreviousMonitorAmpInList::No
                                                                : ePreviousMonitorAmpInList::Yes);
    UpdatePreviousMonitorAmpIsKlume(m_setupWalk.kLumeAmp[index] ? ePreviousMonitorAmpIsKlume::Yes
                                                                : ePreviousMonitorAmpIsKlume::No);
    return true;
}

void zelMoravexWizard::onEntry_PromptHwlMonitorInput()
{
    setTitleString("Use Hwl on this input?");
    setWizardChoice(getMonitorInputProcessing(static_cast<int>(getCurrentMonitor())) ? "Yes" : "No");
}

// Stores the answer before nextMonitorInput changes the current monitor. Anything but "Yes"
// switches processing off.
bool zelMoravexWizard::PromptHwlMonitorInput_WizardNext()
{
    const int monitor = static_cast<int>(getCurrentMonitor());
    setMonitorInputProcessing(monitor, choiceListText(WizardChoiceId) == "Yes");
    nextMonitorInput(monitor);
    return true;
}
