// The stage monitors' speakers: which loudspeaker each monitor has, how many
// amplifier ways it is driven with, and how many monitors there are.

#include "wizard/zelMoravexWizard.h"

#include <algorithm>

namespace {

// Monitor mode list texts, by SpeakerMode value.
const char* const MonitorModeTexts[] = {"Full Range", "Bi-Amped", "Tri-Amped"};

// The usages a monitor prefers, best first.
const char* const MonitorUsages[] = {"Floor Monitor", "Near Field Monitor", "Short Throw"};

} // namespace

// Raises steppingBack so that nextAmpScreen looks for the last amplifier screen, and returns the
// walk from Done to its last way. canBridgeSubAmp judges the current way, so it has to run after
// previousAmpWay.
void zelMoravexWizard::leaveMonitorsBackwards()
{
    m_setupWalk.steppingBack = true;
    previousAmpWay();
    m_setupWalk.bridgePending = canBridgeSubAmp();
}

void zelMoravexWizard::onEntry_SelectMonitorSpeaker()
{
    m_speakerSystemBuilder.setChoice("WizardHasStartedAtLeastOnce", "Yes");
    // If the user steps back into the amplifiers, this value sends nextAmpScreen down its default
    // branch, where a pending bridge screen comes first.
    SetLastAmpStateValue(eLastAmpState::PaAmpSetupComplete);
    m_monitorSpeakersPending = true;
    const int monitor = static_cast<int>(getCurrentMonitor());
    setMonitorInUse(monitor, true);
    // The budget runs through the monitor before this one, so this monitor's own earlier mode does
    // not reduce the outputs offered to it.
    storeMonitorBudget(monitor - 1, true);
    setTitleString("monitor " + std::to_string(monitor) + " speaker:");
    getMonitorChoiceSV<Kst::OxaString>(monitor, "Speaker").setEnumList(m_wizardInfo.mainCabinetList());
    // A fresh record, so a text that is no summary leaves nothing of an earlier speaker.
    CabinetInfo shown;
    shown.fromXml(getMonitorSpeaker(monitor));
    // Kept so that SelectMonitorSpeaker_WizardNext can tell a new choice from the old one.
    // Monitors count from 1 and this list from 0, so a current monitor of 0 would make at() throw.
    m_monitorSpeakerInfos.at(static_cast<std::size_t>(monitor - 1)) = shown;
    UpdateCurrentlySelectingFirstMonitorAmp(eCurrentlySelectingFirstMonitorAmp::Yes);
}

bool zelMoravexWizard::SelectMonitorSpeaker_WizardNext()
{
    const int monitor = static_cast<int>(getCurrentMonitor());
    CabinetInfo chosen;
    chosen.fromXml(getMonitorSpeaker(monitor));
    const CabinetInfo& shown = m_monitorSpeakerInfos.at(static_cast<std::size_t>(monitor - 1));
    const bool changed = chosen.brand != shown.brand || chosen.series != shown.series || chosen.model != shown.model;

    const std::vector<Kst::OxaString> usages = m_wizardInfo.getCabinetUsages(chosen);
    std::string usage = usages.empty() ? std::string("General") : std::string(usages.front());
    if (usages.size() > 1) {
        // The search runs over the preferences, so their order wins over the cabinet's: usages of
        // Short Throw and Floor Monitor give Floor Monitor. With no match the cabinet's first
        // usage stands.
        const auto preferred =
            std::find_if(std::begin(MonitorUsages), std::end(MonitorUsages), [&usages](const char* u) {
                return std::find(usages.begin(), usages.end(), u) != usages.end();
            });
        if (preferred != std::end(MonitorUsages))
            usage = *preferred;
    }
    setMonitorSpeakerUsage(monitor, usage);

    const int left = GetMonitorOutputsAvailableValue();
    const int ways = std::min(left, static_cast<int>(m_wizardInfo.getMainCabinetInputCount(chosen)));
    SetSpeaker2WayValue(eSpeaker2Way::No);
    SetSpeaker3WayValue(eSpeaker3Way::No);
    if (ways <= 1) {
        setMonitorSpeakerMode(monitor, 0);
    } else {
        if (ways == 2)
            SetSpeaker2WayValue(eSpeaker2Way::Yes);
        else
            SetSpeaker3WayValue(eSpeaker3Way::Yes);
        // The same loudspeaker again keeps the mode chosen for it.
        if (changed)
            setMonitorSpeakerMode(monitor, 0);
    }

    // Outputs count from 0 and are handed out in order, so the number already used is also the
    // next free index. With 4 left, 2 are used, and a two-way monitor starts at output 2.
    const int first = 6 - left;
    if (!setSpeakerAmps(chosen, changed, first, first + ways))
        return true;

    // With one way there is no mode to pick, so the budget takes in this monitor here; otherwise
    // SelectMonitorMode_WizardNext does it once the mode is known.
    if (ways == 1) {
        setMonitorSpeakerMode(monitor, 0);
        storeMonitorBudget(monitor, false);
        SetMonitorSkipHwlValue(eMonitorSkipHwl::Yes);
    } else {
        SetMonitorSkipHwlValue(eMonitorSkipHwl::No);
    }
    updateFirstMonitorPowered();
    return true;
}

// The monitor being left keeps its in-use mark, which lets the add-another prompt suggest it
// again. Stepping back from the first monitor gives 0 and returns to the amplifier walk.
bool zelMoravexWizard::SelectMonitorSpeaker_WizardPrevious()
{
    const int previous = std::max(0, static_cast<int>(getCurrentMonitor()) - 1);
    setCurrentMonitor(previous);
    if (previous == 0)
        leaveMonitorsBackwards();
    return true;
}

void zelMoravexWizard::onEntry_SelectMonitorMode()
{
    updateFirstMonitorPowered();
    // The ways depend on the stored budget, which must still leave out this monitor; counted in,
    // its own outputs would shorten the list.
    const int ways = getMonitorSpeakerWays();
    SetSpeaker2WayValue(ways == 2 ? eSpeaker2Way::Yes : eSpeaker2Way::No);
    SetSpeaker3WayValue(ways > 2 ? eSpeaker3Way::Yes : eSpeaker3Way::No);
    m_monitorSpeakersPending = true;
    const int monitor = static_cast<int>(getCurrentMonitor());
    setTitleString("Select monitor " + std::to_string(monitor) + " speaker mode:");

    const std::size_t modes = ways > 2 ? 3 : ways == 2 ? 2 : 1;
    fillChoiceList(WizardGenericEnumChoiceId, std::vector<Kst::OxaString>(MonitorModeTexts, MonitorModeTexts + modes),
                   std::string());
    // The stored mode, clamped to the list.
    const Kst::InternalAddress internal;
    getSv(WizardGenericEnumChoiceId, internal)
        ->setValueUnits(getMonitorChoiceSV<Kst::UByte>(monitor, "SpeakerMode").getValueUnits(internal, false), internal,
                        true);
}

bool zelMoravexWizard::SelectMonitorMode_WizardNext()
{
    const int monitor = static_cast<int>(getCurrentMonitor());
    const std::string text = choiceListText(WizardGenericEnumChoiceId);
    const auto mode = std::find(std::begin(MonitorModeTexts), std::end(MonitorModeTexts), text);
    if (mode == std::end(MonitorModeTexts)) {
        reportFlowError("Error: Speaker Mode selection\\nnot found.");
        return true;
    }
    // The position in MonitorModeTexts is the stored mode, and mode plus one is the number of
    // outputs: Bi-Amped is stored as 1 and takes 2. The budget reads the stored mode, so it comes
    // second.
    setMonitorSpeakerMode(monitor, static_cast<Kst::UByte>(mode - std::begin(MonitorModeTexts)));
    storeMonitorBudget(monitor, true);
    UpdateCurrentlySelectingFirstMonitorAmp(eCurrentlySelectingFirstMonitorAmp::Yes);
    return true;
}

void zelMoravexWizard::onEntry_PromptAddAnotherMonitor()
{
    updateFirstMonitorPowered();
    m_monitorSpeakersPending = true;
    setTitleString("Add another monitor?");
    // There is no monitor after the sixth.
    const int next = static_cast<int>(getCurrentMonitor()) + 1;
    setWizardChoice(next <= 6 && isMonitorInUse(next) ? "Yes" : "No");
}

bool zelMoravexWizard::PromptAddAnotherMonitor_WizardNext()
{
    // Answering No leaves the current monitor as the last one, and commitMonitorSpeakers takes its
    // number as the monitor count.
    if (choiceListText(WizardChoiceId) == "Yes")
        setCurrentMonitor(static_cast<int>(getCurrentMonitor()) + 1);
    UpdateCurrentlySelectingFirstMonitorAmp(eCurrentlySelectingFirstMonitorAmp::Yes);
    return true;
}

bool zelMoravexWizard::PromptAddAnotherMonitor_WizardPrevious()
{
    // Gives the current monitor's outputs back before its ways are counted. Had a bi-amped monitor
    // taken the last 2 outputs, getMonitorSpeakerWays would otherwise see 0 available and return 0
    // instead of 2.
    storeMonitorBudget(static_cast<int>(getCurrentMonitor()) - 1, false);
    SetMonitorSkipHwlValue(getMonitorSpeakerWays() == 1 ? eMonitorSkipHwl::Yes : eMonitorSkipHwl::No);
    return true;
}
