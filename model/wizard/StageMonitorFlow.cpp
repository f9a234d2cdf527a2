// The stage monitors: each monitor's speaker, how many amplifier ways it is
// driven with, whether another follows, and each monitor's input, offered as
// the XLR jack formats of the sources chosen before allow, with its input
// processing.

#include "wizard/StageMonitorFlow.h"

#include "wizard/AmpWalk.h"
#include "wizard/InputSources.h"
#include "wizard/MonitorLayout.h"
#include "wizard/OutputLayout.h"
#include "wizard/PaAmpWalkFlow.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardSvIds.h"

#include <algorithm>

namespace {

// Monitor mode list texts, by SpeakerMode value.
const char* const MonitorModeTexts[] = {"Full Range", "Bi-Amped", "Tri-Amped"};

// The usages a monitor prefers, best first.
const char* const MonitorUsages[] = {"Floor Monitor", "Near Field Monitor", "Short Throw"};

} // namespace

// The flow keeps references only, so the context and each of the other objects handed in must
// outlive it. The machine and the choice record are fetched from the context once, here.
StageMonitorFlow::StageMonitorFlow(WizardContext& context, OutputLayout& outputs, MonitorLayout& monitors,
                                   InputSources& sources, AmpWalk& walk, PaAmpWalkFlow& paAmpWalk)
    : m_context(context)
    , m_machine(context.machine())
    , m_choices(context.choices())
    , m_outputs(outputs)
    , m_monitors(monitors)
    , m_sources(sources)
    , m_walk(walk)
    , m_paAmpWalk(paAmpWalk)
{
}

// The number of the current monitor doubles as the count. With monitor 3 current, monitors 1 to 3
// are marked in use, 4 to 6 are not, and the count becomes 3.
void StageMonitorFlow::commitMonitorSpeakers()
{
    if (!m_monitorSpeakersPending)
        return;
    // The flag is cleared so that a second call does nothing. The current monitor is back at 1 by
    // then, and taking it as the count again would drop all the other monitors.
    m_monitorSpeakersPending = false;
    const int count = static_cast<int>(m_monitors.getCurrentMonitor());
    for (int monitor = 1; monitor <= 6; ++monitor)
        m_monitors.setMonitorInUse(monitor, monitor <= count);
    m_machine.SetMonitorCountValue(count);
    m_monitors.setCurrentMonitor(1);
}

// The walk's flags are looked up by output, counted from zero with the PA outputs first. With two
// PA outputs ahead of the monitors, flag 2 belongs to the first monitor output.
void StageMonitorFlow::updateFirstMonitorPowered()
{
    m_machine.SetSpeakerIsPoweredValue(AmpWalk::flag(m_walk.state().outputPowered, m_monitors.paOutputsBeforeMonitors())
                                           ? Machine::eSpeakerIsPowered::Yes
                                           : Machine::eSpeakerIsPowered::No);
}

// Opens the speaker screen for the current monitor and records the speaker it shows, which
// SelectMonitorSpeaker_WizardNext needs to tell a new choice from an unchanged one.
void StageMonitorFlow::onEntry_SelectMonitorSpeaker()
{
    m_choices.setText("WizardHasStartedAtLeastOnce", "Yes");
    m_machine.SetLastAmpStateValue(Machine::eLastAmpState::PaAmpSetupComplete);
    // Set on each of the three speaker screens, so going back to one of them after a commit makes
    // commitMonitorSpeakers count again.
    m_monitorSpeakersPending = true;
    const int monitor = static_cast<int>(m_monitors.getCurrentMonitor());
    // Opening the screen already marks the monitor as used. If the user goes back and ends with
    // fewer monitors, commitMonitorSpeakers takes the mark away.
    m_monitors.setMonitorInUse(monitor, true);
    // The number passed is that of the monitor before this one: 0 for the first monitor, 1 for the
    // second.
    m_monitors.storeMonitorBudget(monitor - 1, true);
    m_context.setTitleString("monitor " + std::to_string(monitor) + " speaker:");
    m_choices.getMonitorChoiceSV<Kst::OxaString>(monitor, "Speaker").setEnumList(m_context.library().mainCabinetList());
    // A fresh record, so a text that is no summary leaves nothing of an earlier speaker.
    CabinetInfo shown;
    shown.fromXml(m_monitors.getMonitorSpeaker(monitor));
    // Monitors count from 1 and the array from 0. at() throws for a monitor outside 1 to 6, so the
    // current monitor must not be 0 here.
    m_monitorSpeakerInfos.at(static_cast<std::size_t>(monitor - 1)) = shown;
    m_machine.UpdateCurrentlySelectingFirstMonitorAmp(Machine::eCurrentlySelectingFirstMonitorAmp::Yes);
}

// Turns the chosen speaker into a usage, a number of ways and the amplifiers of its outputs. The
// result is true on each path, so an early return only leaves the later machine values as they
// were.
bool StageMonitorFlow::SelectMonitorSpeaker_WizardNext()
{
    const int monitor = static_cast<int>(m_monitors.getCurrentMonitor());
    CabinetInfo chosen;
    chosen.fromXml(m_monitors.getMonitorSpeaker(monitor));
    const CabinetInfo& shown = m_monitorSpeakerInfos.at(static_cast<std::size_t>(monitor - 1));
    const bool changed = chosen.brand != shown.brand || chosen.series != shown.series || chosen.model != shown.model;

    const std::vector<Kst::OxaString> usages = m_context.library().getCabinetUsages(chosen);
    // No usage gives "General" and a single one is taken as it is. Among several, MonitorUsages is
    // searched in its own order: "Short Throw" and "Near Field Monitor" together give "Near Field
    // Monitor". If none of the preferred ones is there, the library's first stays.
    std::string usage = usages.empty() ? std::string("General") : std::string(usages.front());
    if (usages.size() > 1) {
        const auto preferred =
            std::find_if(std::begin(MonitorUsages), std::end(MonitorUsages), [&usages](const char* u) {
                return std::find(usages.begin(), usages.end(), u) != usages.end();
            });
        if (preferred != std::end(MonitorUsages))
            usage = *preferred;
    }
    m_monitors.setMonitorSpeakerUsage(monitor, usage);

    const int left = m_machine.GetMonitorOutputsAvailableValue();
    // The outputs still free limit the ways. A cabinet with three inputs and two outputs left is
    // treated as a two way speaker.
    const int ways = std::min(left, static_cast<int>(m_context.library().getMainCabinetInputCount(chosen)));
    // Both flags are cleared first, so at most one of them is Yes afterwards and nothing remains
    // from another monitor.
    m_machine.SetSpeaker2WayValue(Machine::eSpeaker2Way::No);
    m_machine.SetSpeaker3WayValue(Machine::eSpeaker3Way::No);
    // With one way at most there is no mode to choose, so the mode is full range even if the same
    // speaker had another one stored.
    if (ways <= 1) {
        m_monitors.setMonitorSpeakerMode(monitor, 0);
    } else {
        if (ways == 2)
            m_machine.SetSpeaker2WayValue(Machine::eSpeaker2Way::Yes);
        else
            m_machine.SetSpeaker3WayValue(Machine::eSpeaker3Way::Yes);
        // The same loudspeaker again keeps the mode chosen for it.
        if (changed)
            m_monitors.setMonitorSpeakerMode(monitor, 0);
    }

    // There are six outputs, counted from 0, and the monitors fill them in order. With 4 left, the
    // first free one is 2, and a two way speaker covers outputs 2 and 3; the end passed to the
    // walk is exclusive.
    const int first = 6 - left;
    // On false the rest is skipped: the budget, MonitorSkipHwl and SpeakerIsPowered keep their
    // earlier values.
    if (!m_walk.setSpeakerAmps(chosen, changed, first, first + ways))
        return true;

    // A single way leaves nothing to pick on the mode screen, so the mode and the budget, which
    // SelectMonitorMode_WizardNext stores otherwise, are stored here.
    if (ways == 1) {
        m_monitors.setMonitorSpeakerMode(monitor, 0);
        m_monitors.storeMonitorBudget(monitor, false);
        m_machine.SetMonitorSkipHwlValue(Machine::eMonitorSkipHwl::Yes);
    } else {
        m_machine.SetMonitorSkipHwlValue(Machine::eMonitorSkipHwl::No);
    }
    // Called after setSpeakerAmps, so the flag is read from the walk as this choice has left it.
    updateFirstMonitorPowered();
    return true;
}

// Monitor 3 steps back to 2. Monitor 1 steps back to 0, which means that the monitors have been
// left, and the PA amplifier walk is entered again from its end.
bool StageMonitorFlow::SelectMonitorSpeaker_WizardPrevious()
{
    const int previous = std::max(0, static_cast<int>(m_monitors.getCurrentMonitor()) - 1);
    m_monitors.setCurrentMonitor(previous);
    if (previous == 0)
        m_paAmpWalk.stepBackIntoWalk();
    return true;
}

// The ways are asked from the layout again and both flags are rewritten, so the screen does not
// depend on what another monitor's speaker screen left in the machine.
void StageMonitorFlow::onEntry_SelectMonitorMode()
{
    updateFirstMonitorPowered();
    const int ways = m_monitors.getMonitorSpeakerWays();
    m_machine.SetSpeaker2WayValue(ways == 2 ? Machine::eSpeaker2Way::Yes : Machine::eSpeaker2Way::No);
    m_machine.SetSpeaker3WayValue(ways > 2 ? Machine::eSpeaker3Way::Yes : Machine::eSpeaker3Way::No);
    m_monitorSpeakersPending = true;
    const int monitor = static_cast<int>(m_monitors.getCurrentMonitor());
    m_context.setTitleString("Select monitor " + std::to_string(monitor) + " speaker mode:");

    // The list is the start of MonitorModeTexts: one, two or three entries. The position in the
    // list is therefore the stored mode value as well.
    const std::size_t modes = ways > 2 ? 3 : ways == 2 ? 2 : 1;
    m_context.fillChoiceList(WizardSvIds::WizardGenericEnumChoiceId,
                             std::vector<Kst::OxaString>(MonitorModeTexts, MonitorModeTexts + modes), std::string());
    // The stored mode, clamped to the list.
    const Kst::InternalAddress internal;
    m_context.sv(WizardSvIds::WizardGenericEnumChoiceId)
        .setValueUnits(m_choices.getMonitorChoiceSV<Kst::UByte>(monitor, "SpeakerMode").getValueUnits(internal, false),
                       internal, true);
}

// Looks the chosen text up in MonitorModeTexts and stores its position as the mode, so "Bi-Amped"
// is stored as 1.
bool StageMonitorFlow::SelectMonitorMode_WizardNext()
{
    const int monitor = static_cast<int>(m_monitors.getCurrentMonitor());
    const std::string text = m_context.choiceListText(WizardSvIds::WizardGenericEnumChoiceId);
    const auto mode = std::find(std::begin(MonitorModeTexts), std::end(MonitorModeTexts), text);
    if (mode == std::end(MonitorModeTexts)) {
        // A text that is not in the table is reported, and the stored mode and budget stay
        // unchanged.
        m_context.reportFlowError("Error: Speaker Mode selection\\nnot found.");
        return true;
    }
    m_monitors.setMonitorSpeakerMode(monitor, static_cast<Kst::UByte>(mode - std::begin(MonitorModeTexts)));
    m_monitors.storeMonitorBudget(monitor, true);
    m_machine.UpdateCurrentlySelectingFirstMonitorAmp(Machine::eCurrentlySelectingFirstMonitorAmp::Yes);
    return true;
}

void StageMonitorFlow::onEntry_PromptAddAnotherMonitor()
{
    updateFirstMonitorPowered();
    m_monitorSpeakersPending = true;
    m_context.setTitleString("Add another monitor?");
    // There is no monitor after the sixth.
    const int next = static_cast<int>(m_monitors.getCurrentMonitor()) + 1;
    // The preset answer follows what is stored, so stepping through an existing setup with Next
    // keeps its monitors. At monitor 6, next is 7 and the range test stops the lookup before it is
    // made.
    m_context.setWizardChoice(next <= 6 && m_monitors.isMonitorInUse(next) ? "Yes" : "No");
}

// "Yes" moves on to the next monitor. Any other answer leaves the number alone, and
// commitMonitorSpeakers then takes it as the count: "No" at monitor 2 means two monitors.
bool StageMonitorFlow::PromptAddAnotherMonitor_WizardNext()
{
    if (m_context.choiceListText(WizardSvIds::WizardChoiceId) == "Yes")
        m_monitors.setCurrentMonitor(static_cast<int>(m_monitors.getCurrentMonitor()) + 1);
    m_machine.UpdateCurrentlySelectingFirstMonitorAmp(Machine::eCurrentlySelectingFirstMonitorAmp::Yes);
    return true;
}

// Restores the machine values of the current monitor. MonitorSkipHwl is worked out anew from its
// ways, by the rule that SelectMonitorSpeaker_WizardNext uses for a single way.
bool StageMonitorFlow::PromptAddAnotherMonitor_WizardPrevious()
{
    m_monitors.storeMonitorBudget(static_cast<int>(m_monitors.getCurrentMonitor()) - 1, false);
    m_machine.SetMonitorSkipHwlValue(m_monitors.getMonitorSpeakerWays() == 1 ? Machine::eMonitorSkipHwl::Yes
                                                                             : Machine::eMonitorSkipHwl::No);
    return true;
}

void StageMonitorFlow::onEntry_SelectMonitorInput()
{
    const int maxSource = m_context.getMaxInputSource();
    // Both Previous handlers leave 0 when they step back past the first monitor, so coming forward
    // again has to start from 1.
    if (m_monitors.getCurrentMonitor() == 0)
        m_monitors.setCurrentMonitor(1);
    const int monitor = static_cast<int>(m_monitors.getCurrentMonitor());
    m_context.setTitleString("Select input for monitor " + std::to_string(monitor) + ":");

    std::vector<Kst::OxaString> offered;
    // If no list can be built, the conflict is reported and the screen is left before the choice
    // list is filled or a jack format released.
    if (!m_sources.monitorSourceList(monitor, maxSource, offered)) {
        m_context.reportFlowError("Error: XLR Format Conflict.");
        return;
    }
    // The stored source when it is offered, else the first one.
    m_context.fillChoiceList(WizardSvIds::WizardSourceSelectId, offered,
                             m_sources.getSourceName(m_monitors.getMonitorSource(monitor)));
    m_sources.releaseJackFormats(offered);
    // The number passed is shifted by two: monitor 1 passes 3 and monitor 6 passes 8.
    m_sources.releaseClockReference(static_cast<unsigned>(monitor + 2));
}

// With a count of 3, monitor 2 makes 3 the current one and leaves the selection open, while
// monitor 3 closes it. The count must already have been set by commitMonitorSpeakers.
void StageMonitorFlow::nextMonitorInput(int monitor)
{
    if (m_machine.GetMonitorCountValue() != monitor) {
        m_monitors.setCurrentMonitor(monitor + 1);
        m_machine.SetMonitorInputSelectDoneValue(Machine::eMonitorInputSelectDone::No);
    } else {
        m_machine.SetMonitorInputSelectDoneValue(Machine::eMonitorInputSelectDone::Yes);
    }
}

bool StageMonitorFlow::SelectMonitorInput_WizardNext()
{
    const int monitor = static_cast<int>(m_monitors.getCurrentMonitor());
    const std::string chosen = m_context.choiceListText(WizardSvIds::WizardSourceSelectId);
    const int maxSource = m_context.getMaxInputSource();
    // The list holds names, so the source number is found again by comparing them, up to and
    // including maxSource. The first match wins, and without a match the stored source stays.
    for (int source = 0; source <= maxSource; ++source) {
        if (m_sources.getSourceName(source) == chosen) {
            m_monitors.setMonitorSourceMax(monitor, static_cast<Kst::UByte>(maxSource));
            m_monitors.setMonitorSource(monitor, static_cast<Kst::UByte>(source));
            break;
        }
    }

    // Where input processing can be offered, the step to the next monitor is left to
    // PromptHwlMonitorInput_WizardNext. Otherwise there is no question to ask, so processing is
    // switched off and the step is made here.
    if (m_monitors.canOfferMonitorInputProcessing()) {
        m_machine.SetMonitorSkipHwlValue(Machine::eMonitorSkipHwl::No);
        m_machine.SetMonitorInputSelectDoneValue(Machine::eMonitorInputSelectDone::No);
    } else {
        m_monitors.setMonitorInputProcessing(monitor, false);
        nextMonitorInput(monitor);
        m_machine.SetMonitorSkipHwlValue(Machine::eMonitorSkipHwl::Yes);
    }

    // The local monitor still holds the number from before nextMonitorInput, which the comparison
    // with the count needs. With two monitors and no processing to offer, monitor 1 leads to
    // Monitor and monitor 2 to PromptApplySetup.
    Machine::eNextInputSelectState next = Machine::eNextInputSelectState::Monitor;
    if (m_machine.GetMonitorSkipHwlValue() == Machine::eMonitorSkipHwl::No)
        next = Machine::eNextInputSelectState::PromptHwlMonitorInput;
    else if (m_machine.GetMonitorCountValue() == monitor)
        next = Machine::eNextInputSelectState::PromptApplySetup;
    m_sources.checkPickedSource(chosen, Machine::ePreviousInputSelectState::Monitor, next);
    return true;
}

bool StageMonitorFlow::SelectMonitorInput_WizardPrevious()
{
    const int previous = std::max(0, static_cast<int>(m_monitors.getCurrentMonitor()) - 1);
    m_monitors.setCurrentMonitor(previous);
    if (previous > 0) {
        // The current monitor has just changed, so whether its processing question applies is
        // worked out again.
        m_machine.SetMonitorSkipHwlValue(m_monitors.canOfferMonitorInputProcessing() ? Machine::eMonitorSkipHwl::No
                                                                                     : Machine::eMonitorSkipHwl::Yes);
        return true;
    }

    // Back to the last monitor output's amplifier screens.
    const int last = m_monitors.lastMonitorOutput();
    // Without an amplifier choice on the last output there is nothing to restore, and the machine
    // keeps its values.
    if (m_outputs.getAmpChoiceName(last).empty())
        return true;
    m_machine.UpdateCurrentlySelectingLastMonitorAmp(Machine::eCurrentlySelectingLastMonitorAmp::Yes);
    // Outputs count from 0 and the channel value is one higher: output 3 gives 4.
    m_machine.UpdateAmpSelectChannel(static_cast<Machine::eAmpSelectChannel>(last + 1));
    // When the monitors use one output only, it is the first and the last at once, so both flags
    // are needed.
    if (m_monitors.firstMonitorOutput() == last)
        m_machine.UpdateCurrentlySelectingFirstMonitorAmp(Machine::eCurrentlySelectingFirstMonitorAmp::Yes);
    const auto index = static_cast<std::size_t>(last);
    // A custom amplifier is reported to the machine as not being in the list.
    m_machine.UpdatePreviousMonitorAmpInList(m_walk.state().customAmp[index] ? Machine::ePreviousMonitorAmpInList::No
                                                                             : Machine::ePreviousMonitorAmpInList::Yes);
    m_machine.UpdatePreviousMonitorAmpIsKlume(m_walk.state().kLumeAmp[index] ? Machine::ePreviousMonitorAmpIsKlume::Yes
                                                                             : Machine::ePreviousMonitorAmpIsKlume::No);
    return true;
}

void StageMonitorFlow::onEntry_PromptHwlMonitorInput()
{
    m_context.setTitleString("Use Hwl on this input?");
    // The preset answer is the one stored for this monitor, so going through again with Next
    // changes nothing.
    m_context.setWizardChoice(
        m_monitors.getMonitorInputProcessing(static_cast<int>(m_monitors.getCurrentMonitor())) ? "Yes" : "No");
}

// The monitor is read once at the start, so the answer is stored for the monitor that was asked
// about and not for the one nextMonitorInput moves to.
bool StageMonitorFlow::PromptHwlMonitorInput_WizardNext()
{
    const int monitor = static_cast<int>(m_monitors.getCurrentMonitor());
    m_monitors.setMonitorInputProcessing(monitor, m_context.choiceListText(WizardSvIds::WizardChoiceId) == "Yes");
    nextMonitorInput(monitor);
    return true;
}
