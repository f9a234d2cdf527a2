// The walk over the PA's amplifier ways: the amplifier of each way, its
// sensitivity and level (or a K-Lume amplifier's max input and
// sensitivity), the sub amplifier's bridging, and the hub state that decides
// which screen comes next going forward or back.

#include "wizard/zelMoravexWizard.h"

#include "tuning/AmpSpecs.h"

#include <algorithm>

// Walks the user through the PA's amplifier ways, one way at a time. The screens store their
// choices and leave notes in m_setupWalk and the last-screen value; AmpTrafficControl is the hub
// between them, and its timer has nextAmpScreen turn those notes into the next screen. A way is
// edited through its first output, and finishAmpWay copies the result to its other outputs before
// moving on. The way runs from None, before the walk, through numbered ways to Done, and the
// per-output flags are indexed 0 to 5.
bool zelMoravexWizard::sameAmplifier(const AmplifierInfo& a, const AmplifierInfo& b)
{
    return a.brand == b.brand && a.series == b.series && a.model == b.model;
}

// An unknown format passes through unchanged. ampWayTitle compares the result with "mono" to
// choose between singular and plural, so that word must stay as it is.
std::string zelMoravexWizard::formatWord(const std::string& format)
{
    if (format == "Mono")
        return "mono";
    if (format == "MonoX2")
        return "mono x2";
    if (format == "MonoX3")
        return "mono x3";
    if (format == "Stereo")
        return "stereo";
    return format;
}

// An index outside 0 to 5 reads as false, which lets callers pass the result of getWayFirstOutput
// without checking it first.
bool zelMoravexWizard::walkFlag(const std::array<bool, 6>& flags, int output) const
{
    return output >= 0 && output < 6 && flags[static_cast<std::size_t>(output)];
}

zelMoravexWizard::eNextAmpState zelMoravexWizard::speakerScreenBeforeWalk()
{
    // Mains on all six outputs leave none for a sub, so the screen to return to is the main
    // speaker's mode and not a sub screen.
    if (getMainOutputCount() == 6)
        return eNextAmpState::MainSpeakerMode;
    if (choiceText("UsingSubSpeaker") == "No")
        return eNextAmpState::UsingSubs;
    return eNextAmpState::SubSpeakerBrand;
}

// Going forward, the answer follows from the current way and its flags; going back, it also
// depends on the screen the user left. bridgePending is cleared as it is used, so one request
// shows the bridge screen once.
zelMoravexWizard::eNextAmpState zelMoravexWizard::nextAmpScreen()
{
    SetupWalk& walk = m_setupWalk;
    const eAmpSelectWay way = GetAmpSelectWayValue();
    if (way == eAmpSelectWay::Done && !walk.steppingBack) {
        if (GetItemsToSetupValue() != eItemsToSetup::PaSystemAndStageMonitors)
            return eNextAmpState::PromptApplySetup;
        // Five PA outputs or fewer leave at least one of the six for a monitor.
        return getPaOutputCount() <= 5 ? eNextAmpState::SelectMonitorSpeaker
                                       : eNextAmpState::AllOutputsUsedNoneLeftForMonitors;
    }
    if (way == eAmpSelectWay::None)
        return speakerScreenBeforeWalk();
    const int first = getWayFirstOutput();
    if (!walk.steppingBack) {
        // storeAmpLevelAndGoOn raises this flag instead of finishing the way, so the current way
        // is still the sub's when the bridge screen opens.
        if (walk.bridgePending) {
            walk.bridgePending = false;
            return eNextAmpState::SubAmpBridgeMode;
        }
        // A powered speaker has no separate amplifier to choose, so its way starts at the level
        // screen.
        return walkFlag(walk.outputPowered, first) ? eNextAmpState::SetLevel : eNextAmpState::SelectAmp;
    }
    walk.steppingBack = false;
    switch (GetLastAmpStateValue()) {
    // Leaving the level screen backwards does not move the way, so first is still the way whose
    // level was shown. Its sensitivity screen comes before the level if it had one, otherwise its
    // amplifier choice.
    case eLastAmpState::SetLevel:
        if (walkFlag(walk.adjustSensitivity, first))
            return eNextAmpState::SetAmpSensitivity;
        if (!walkFlag(walk.outputPowered, first))
            return eNextAmpState::SelectAmp;
        // A powered way has no screen before its level: back to the way before.
        previousAmpWay();
        if (GetAmpSelectWayValue() == eAmpSelectWay::None)
            return speakerScreenBeforeWalk();
        // The way is now the one before, so its first output is asked for again; first still holds
        // the old one. A Custom amplifier ended at its selection, without a level screen.
        return walkFlag(walk.customAmp, getWayFirstOutput()) ? eNextAmpState::SelectAmp : eNextAmpState::SetLevel;
    case eLastAmpState::SubAmpBridgeMode:
        if (walkFlag(walk.kLumeAmp, first))
            return eNextAmpState::KlumeSensitivity;
        return walkFlag(walk.adjustSensitivity, first) ? eNextAmpState::SetAmpSensitivity : eNextAmpState::SetLevel;
    // The handlers that lead here, such as SelectPaAmplifier_WizardPrevious, have already moved
    // the way back, so first belongs to the earlier way and the search is for the last screen that
    // way showed.
    default:
        if (walk.bridgePending) {
            walk.bridgePending = false;
            return eNextAmpState::SubAmpBridgeMode;
        }
        if (walkFlag(walk.customAmp, first))
            return eNextAmpState::SelectAmp;
        if (walkFlag(walk.kLumeAmp, first))
            return eNextAmpState::KlumeSensitivity;
        return walkFlag(walk.adjustSensitivity, first) ? eNextAmpState::SetAmpSensitivity : eNextAmpState::SetLevel;
    }
}

void zelMoravexWizard::onEntry_AmpTrafficControl()
{
    setTitleString(" ");
}

bool zelMoravexWizard::AmpTrafficControl_WizardTimer(unsigned long)
{
    // Stepping back out of the monitors leaves the current monitor at 0; the monitor screens need
    // it to start at 1.
    setCurrentMonitor(1);
    SetNextAmpStateValue(nextAmpScreen());
    return true;
}

// Joins format, way and number: a sub way gives "mono sub amp:" for Mono and "stereo sub amps:"
// for Stereo.
std::string zelMoravexWizard::ampWayTitle()
{
    const std::string way = getWayName();
    const std::string word = formatWord(choiceText(way == "sub" ? "WizardSubOutputFormat" : "WizardPaOutputFormat"));
    return word + " " + way + " amp" + (word == "mono" ? "" : "s") + ":";
}

void zelMoravexWizard::onEntry_SelectPaAmplifier()
{
    const int first = getWayFirstOutput();
    if (first < 0 || first > 5) {
        reportFlowError("Error: PA Output Index Error.");
        return;
    }
    const std::string ampChoice = getAmpChoiceName(first);
    // Channels are numbered from 1 and outputs from 0, so output 0 selects channel 1.
    UpdateAmpSelectChannel(static_cast<eAmpSelectChannel>(first + 1));
    textChoiceSV(ampChoice).setEnumList(m_wizardInfo.amplifierList());
    const int count = getWayOutputCount();
    for (int output = first; output < first + count && output < 6; ++output) {
        AmplifierInfo found;
        // The stored amplifier is remembered before validateAmpChoice may replace it with the
        // list's first entry, so SelectPaAmplifier_WizardNext counts such a replacement as a
        // change. Text that cannot be parsed leaves the earlier record in place.
        if (found.fromXml(textChoiceSV(ampChoice).getValue(Kst::InternalAddress(), false)))
            m_setupWalk.outputAmpInfos[static_cast<std::size_t>(output)] = found;
        validateAmpChoice(ampChoice);
    }
    SetLastAmpStateValue(eLastAmpState::SelectAmp);
    setTitleString(ampWayTitle());
}

bool zelMoravexWizard::SelectPaAmplifier_WizardNext()
{
    const int first = getWayFirstOutput();
    if (first < 0 || first > 5)
        return true;
    const auto index = static_cast<std::size_t>(first);
    const std::string ampChoice = getAmpChoiceName(first);
    SetupWalk& walk = m_setupWalk;
    const AmplifierInfo amplifier = classifyChosenAmp(first);
    // A Custom amplifier has nothing more to set.
    if (walk.customAmp[index])
        finishAmpWay();
    // index and ampChoice were taken before finishAmpWay could move the walk on, so these lines
    // still concern the amplifier just chosen.
    walk.ampChanged[index] = !sameAmplifier(amplifier, walk.outputAmpInfos[index]);
    setupAmpSensitivityChoices(ampChoice, walk.ampChanged[index]);
    setupAmpLevelChoices(ampChoice, walk.ampChanged[index]);
    return true;
}

// The way is moved back here, before the hub runs; nextAmpScreen's default branch counts on that.
bool zelMoravexWizard::SelectPaAmplifier_WizardPrevious()
{
    m_setupWalk.steppingBack = true;
    previousAmpWay();
    return true;
}

void zelMoravexWizard::onEntry_SelectPaAmplifierInfoKLume()
{
    setTitleString("K-Lume amplifier setup:");
}

// Clears the three flags first, so nothing of an earlier amplifier remains, then sets at most one
// of them. Custom is matched by brand and K-Lume by series. The result goes both to the state
// values and to the walk's flags for this output, which nextAmpScreen reads when stepping back.
AmplifierInfo zelMoravexWizard::classifyChosenAmp(int output)
{
    const auto index = static_cast<std::size_t>(output);
    const std::string ampChoice = getAmpChoiceName(output);
    SetupWalk& walk = m_setupWalk;
    SetCustomAmpSelectedValue(eCustomAmpSelected::No);
    SetUsingKLumeAmpValue(eUsingKLumeAmp::No);
    SetAdjustAmpSensitivityValue(eAdjustAmpSensitivity::No);
    walk.customAmp[index] = false;
    walk.kLumeAmp[index] = false;
    walk.adjustSensitivity[index] = false;

    AmplifierInfo amplifier;
    amplifier.fromXml(textChoiceSV(ampChoice).getValue(Kst::InternalAddress(), false));
    if (amplifier.brand == "Custom") {
        SetCustomAmpSelectedValue(eCustomAmpSelected::Yes);
        walk.customAmp[index] = true;
    } else if (amplifier.series == "K-Lume") {
        SetUsingKLumeAmpValue(eUsingKLumeAmp::Yes);
        walk.kLumeAmp[index] = true;
    } else {
        AmplifierInfo loaded;
        std::vector<Kst::OxaString> sensitivities;
        // If the amplifier cannot be read, the list stays empty and no sensitivity adjustment is
        // offered. A single sensitivity leaves nothing to choose either.
        if (readChosenAmplifier(ampChoice, loaded))
            m_wizardInfo.getAmpSensitivities(loaded, sensitivities);
        if (sensitivities.size() > 1) {
            SetAdjustAmpSensitivityValue(eAdjustAmpSensitivity::Yes);
            walk.adjustSensitivity[index] = true;
        }
    }
    return amplifier;
}

// Uses up the changed mark, so coming back to this screen does not treat the same amplifier as new
// again. The sensitivity is noted last, once the choices are set up, as the value
// storeAmpSensitivity compares with.
void zelMoravexWizard::prepareAmpSensitivities(int output)
{
    const auto index = static_cast<std::size_t>(output);
    const std::string ampChoice = getAmpChoiceName(output);
    setupAmpSensitivityChoices(ampChoice, m_setupWalk.ampChanged[index]);
    m_setupWalk.ampChanged[index] = false;
    m_setupWalk.previousSensitivity[index] = choiceText(ampChoice + "Sensitivity");
}

void zelMoravexWizard::storeAmpSensitivity(int output)
{
    const std::string ampChoice = getAmpChoiceName(output);
    m_speakerSystemBuilder.setChoice(ampChoice + "Sensitivity", choiceListText(WizardGenericAmpSensitivityId));
    // The levels are set up again as for a new amplifier, but only when the sensitivity differs
    // from the one noted on entry; otherwise the chosen level is left alone.
    if (choiceText(ampChoice + "Sensitivity") != m_setupWalk.previousSensitivity[static_cast<std::size_t>(output)])
        setupAmpLevelChoices(ampChoice, true);
}

// For an amplifier without a sensitivity screen, the changed mark from
// SelectPaAmplifier_WizardNext is used up here; after such a screen it is already down.
void zelMoravexWizard::prepareAmpLevels(int output)
{
    const auto index = static_cast<std::size_t>(output);
    setupAmpLevelChoices(getAmpChoiceName(output), m_setupWalk.ampChanged[index]);
    m_setupWalk.ampChanged[index] = false;
}

void zelMoravexWizard::showStoredAmpLevel(int output)
{
    // The stored level is shown when the list offers it.
    Kst::SVBase& list = *getSv(WizardGenericAmpLevelId, Kst::InternalAddress());
    const std::string level = choiceText(getAmpChoiceName(output) + "Level");
    const auto& levels = list.getEnumList();
    if (std::find(levels.begin(), levels.end(), level) != levels.end())
        list.setValueString(level, Kst::InternalAddress(), true);
}

void zelMoravexWizard::storeAmpLevel(int output)
{
    m_speakerSystemBuilder.setChoice(getAmpChoiceName(output) + "Level", choiceListText(WizardGenericAmpLevelId));
}

void zelMoravexWizard::enterAmpSensitivity(const char* titleEnd)
{
    const int first = getWayFirstOutput();
    if (first < 0 || first > 5)
        return;
    prepareAmpSensitivities(first);
    setTitleString("Select " + getWayName() + titleEnd);
}

void zelMoravexWizard::storeAmpSensitivity()
{
    const int first = getWayFirstOutput();
    if (first >= 0 && first <= 5)
        storeAmpSensitivity(first);
}

// A K-Lume amplifier's max analog input is kept in the same "Sensitivity" choice that holds other
// amplifiers' sensitivity, so both screens share their preparing and storing.
void zelMoravexWizard::onEntry_SelectPaAmplifierMaxAnalogInputKLume()
{
    enterAmpSensitivity(" max analog input:");
}

bool zelMoravexWizard::SelectPaAmplifierMaxAnalogInputKLume_WizardNext()
{
    storeAmpSensitivity();
    return true;
}

void zelMoravexWizard::onEntry_SelectPaAmplifierSensitivity()
{
    enterAmpSensitivity(" amp sensitivity:");
}

bool zelMoravexWizard::SelectPaAmplifierSensitivity_WizardNext()
{
    storeAmpSensitivity();
    return true;
}

// For a K-Lume amplifier the sensitivity takes the place of the level: it is prepared, stored and
// copied through the "Level" choice.
void zelMoravexWizard::onEntry_SelectPaAmplifierSensitivityKLume()
{
    const int first = getWayFirstOutput();
    if (first < 0 || first > 5)
        return;
    prepareAmpLevels(first);
    setTitleString("Match " + getWayName() + " sensitivity to this:");
}

void zelMoravexWizard::storeAmpLevelAndGoOn()
{
    const int first = getWayFirstOutput();
    if (first < 0 || first > 5)
        return;
    storeAmpLevel(first);
    // When bridging is possible the way stays unfinished, because finishAmpWay also copies the
    // bridge mode to the way's other outputs and that is not known yet.
    // SelectSubAmpBridgeMode_WizardNext finishes it.
    if (canBridgeSubAmp())
        m_setupWalk.bridgePending = true;
    else
        finishAmpWay();
}

bool zelMoravexWizard::SelectPaAmplifierSensitivityKLume_WizardNext()
{
    storeAmpLevelAndGoOn();
    return true;
}

void zelMoravexWizard::onEntry_SelectPaAmplifierLevel()
{
    SetLastAmpStateValue(eLastAmpState::SetLevel);
    const int first = getWayFirstOutput();
    if (first < 0 || first > 5)
        return;
    const auto index = static_cast<std::size_t>(first);
    prepareAmpLevels(first);
    // Must follow prepareAmpLevels, since the stored level is looked up in the list's present
    // entries.
    showStoredAmpLevel(first);

    const std::string way = getWayName();
    const bool several = getWayOutputCount() >= 2;
    if (m_setupWalk.outputPowered[index])
        setTitleString("Set powered " + way + (several ? "s" : "") + " to accept line level input and match the level"
                       + (several ? "s" : "") + " to this:");
    else
        setTitleString("Match your " + way + " amp level" + (several ? "s" : "") + " to this:");
}

bool zelMoravexWizard::SelectPaAmplifierLevel_WizardNext()
{
    storeAmpLevelAndGoOn();
    return true;
}

// The level is kept even when going back. The way is not moved, because nextAmpScreen first looks
// for an earlier screen of the same way.
bool zelMoravexWizard::SelectPaAmplifierLevel_WizardPrevious()
{
    const int first = getWayFirstOutput();
    if (first >= 0 && first <= 5)
        storeAmpLevel(first);
    m_setupWalk.steppingBack = true;
    return true;
}

void zelMoravexWizard::onEntry_SelectSubAmpBridgeMode()
{
    SetLastAmpStateValue(eLastAmpState::SubAmpBridgeMode);
    const int subs = getSubOutputCount();
    if (subs == 0)
        reportFlowError("Error: No sub amps to bridge.");
    else if (subs == 1)
        setTitleString("Is your sub amp bridged?");
    else
        setTitleString("Are your sub amps bridged?");
}

bool zelMoravexWizard::SelectSubAmpBridgeMode_WizardNext()
{
    const int first = getWayFirstOutput();
    // Stored on the way's first output before finishAmpWay, which takes it from there to the
    // others.
    if (first >= 0 && first <= 5)
        m_speakerSystemBuilder.setChoice(getAmpChoiceName(first) + "BridgeMode", choiceText("PaSubAmpBridgeMode"));
    finishAmpWay();
    return true;
}

bool zelMoravexWizard::SelectSubAmpBridgeMode_WizardPrevious()
{
    // Going back withdraws the bridging answer on all six outputs, so none keeps a Yes from an
    // earlier pass. The question returns when canBridgeSubAmp agrees again.
    for (int output = 0; output < 6; ++output)
        m_speakerSystemBuilder.setChoice(getAmpChoiceName(output) + "BridgeMode", "No");
    m_setupWalk.bridgePending = false;
    m_setupWalk.steppingBack = true;
    return true;
}

void zelMoravexWizard::onEntry_AllOutputsUsedNoneLeftForMonitors()
{
    setTitleString("All outputs used for PA system.\\nMonitor setup will be skipped.");
}

bool zelMoravexWizard::AllOutputsUsedNoneLeftForMonitors_WizardNext()
{
    // A run through the wizard with fewer PA outputs may have left monitors marked in use; with no
    // outputs for them, the marks are cleared.
    for (int monitor = 1; monitor <= 6; ++monitor)
        setMonitorInUse(monitor, false);
    return true;
}

bool zelMoravexWizard::AllOutputsUsedNoneLeftForMonitors_WizardPrevious()
{
    leaveMonitorsBackwards();
    return true;
}

// Brings the way's other outputs in line with its first, then moves on. For a way of 2 outputs
// starting at 4, output 5 receives the choices of output 4; a way of one output copies nothing.
void zelMoravexWizard::finishAmpWay()
{
    const int first = getWayFirstOutput();
    const int count = getWayOutputCount();
    if (first >= 0 && first <= 5) {
        const Kst::InternalAddress internal;
        const std::string a = getAmpChoiceName(first);
        const auto index = static_cast<std::size_t>(first);
        // A text choice reads as the number its control law gives.
        const bool selectSensitivity = textChoiceSV(a + "Sensitivity").getValueUnits(internal, false) != 0;
        const bool selectLevel = textChoiceSV(a + "Level").getValueUnits(internal, false) != 0;
        for (int output = first + 1; output < first + count && output < 6; ++output) {
            const std::string b = getAmpChoiceName(output);
            // The order matters: the amplifier is set before its sensitivity choices are built,
            // and the sensitivity before the level choices, because each step builds on the one
            // before.
            m_speakerSystemBuilder.setChoice(b, choiceText(a));
            setupAmpSensitivityChoices(b, selectSensitivity);
            m_speakerSystemBuilder.setChoice(b + "Sensitivity", choiceText(a + "Sensitivity"));
            setupAmpLevelChoices(b, selectLevel);
            m_speakerSystemBuilder.setChoice(b + "Level", choiceText(a + "Level"));
            m_speakerSystemBuilder.setChoice(b + "BridgeMode", choiceText(a + "BridgeMode"));
            const auto other = static_cast<std::size_t>(output);
            m_setupWalk.ampChanged[other] = m_setupWalk.ampChanged[index];
            m_setupWalk.kLumeAmp[other] = m_setupWalk.kLumeAmp[index];
            m_setupWalk.adjustSensitivity[other] = m_setupWalk.adjustSensitivity[index];
            m_setupWalk.customAmp[other] = m_setupWalk.customAmp[index];
        }
    }
    const eAmpSelectWay way = GetAmpSelectWayValue();
    if (way == eAmpSelectWay::Done)
        return;
    const int next = static_cast<int>(way) + 1;
    // Past the last way the walk jumps to Done and does not rely on Done's own number. With 3
    // ways, way 2 leads to 3, and way 3 would lead to 4, so it becomes Done.
    UpdateAmpSelectWay(next > getAmpWayCount() ? eAmpSelectWay::Done : static_cast<eAmpSelectWay>(next));
}

void zelMoravexWizard::previousAmpWay()
{
    const eAmpSelectWay way = GetAmpSelectWayValue();
    if (way == eAmpSelectWay::None)
        return;
    // Ways are numbered from 1, so the way count is also the number of the last way.
    if (way == eAmpSelectWay::Done) {
        UpdateAmpSelectWay(static_cast<eAmpSelectWay>(getAmpWayCount()));
        return;
    }
    UpdateAmpSelectWay(static_cast<eAmpSelectWay>(static_cast<int>(way) - 1));
}

// Tells whether the current way is an unpowered sub whose amplifier can be bridged into the sub's
// load. It also has a side effect: for such a way the bridge mode state is put back to No before
// the amplifier is examined.
bool zelMoravexWizard::canBridgeSubAmp()
{
    const int first = getWayFirstOutput();
    if (choiceText("UsingSubSpeaker") == "No" || getOutputRole(first) != "sub"
        || walkFlag(m_setupWalk.outputPowered, first))
        return false;
    SetSetupLowAmpBridgeModeValue(eSetupLowAmpBridgeMode::No);
    const std::string ampChoice = getAmpChoiceName(first);
    AmplifierInfo amplifier;
    if (!readChosenAmplifier(ampChoice, amplifier) || amplifier.brand == "Custom")
        return false;
    const float impedance = m_speakerSystemBuilder.getSubImpedance();
    AmpSpecs specs;
    m_wizardInfo.getAmpSpecs(amplifier, choiceText(ampChoice + "Sensitivity"), specs);
    // An amplifier rated for bridging into 4 ohms can also drive the lighter load of 8 ohms or
    // more, so either rating will do. A load from 4 up to 8 ohms, such as 6, needs the 4 ohm
    // rating, and anything below 4 is refused.
    if (impedance >= 8)
        return specs.bridge8Ohms || specs.bridge4Ohms;
    if (impedance >= 4)
        return specs.bridge4Ohms;
    return false;
}

// Keeps the choice if the list has an amplifier of the same brand, series and model, even when the
// texts differ elsewhere. Anything else, unreadable text included, is replaced by the list's first
// entry.
void zelMoravexWizard::validateAmpChoice(const std::string& choiceName)
{
    const std::string text = choiceText(choiceName);
    AmplifierInfo amplifier;
    if (amplifier.fromXml(text)) {
        for (const Kst::OxaString& entry : m_wizardInfo.amplifierList()) {
            AmplifierInfo known;
            if (known.fromXml(entry) && sameAmplifier(known, amplifier))
                return;
        }
    }
    // With an empty list there is no first entry to fall back on, so the choice stays as it was
    // and the error is reported.
    if (m_wizardInfo.amplifierList().empty()) {
        reportFlowError("Error: " + std::string(amplifier.brand) + " " + std::string(amplifier.series) + " "
                        + std::string(amplifier.model) + " was not found and not defaulted");
        return;
    }
    m_speakerSystemBuilder.setChoice(choiceName, m_wizardInfo.amplifierList().front());
}
