// The walk over the PA's amplifier ways: the amplifier of each way, its
// sensitivity and level (or a K-Lume amplifier's max input and
// sensitivity), the sub amplifier's bridging, and the hub state that decides
// which screen comes next going forward or back.

#include "wizard/PaAmpWalkFlow.h"

#include "tuning/AmpSpecs.h"
#include "wizard/AmpWalk.h"
#include "wizard/AmplifierChoices.h"
#include "wizard/MonitorLayout.h"
#include "wizard/OutputLayout.h"
#include "wizard/SpeakerSystemBuilder.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardSvIds.h"

PaAmpWalkFlow::PaAmpWalkFlow(WizardContext& context, OutputLayout& outputs, MonitorLayout& monitors, AmpWalk& walk,
                             AmplifierChoices& amplifiers, SpeakerSystemBuilder& systems)
    : m_context(context)
    , m_machine(context.machine())
    , m_choices(context.choices())
    , m_outputs(outputs)
    , m_monitors(monitors)
    , m_walk(walk)
    , m_amplifiers(amplifiers)
    , m_systems(systems)
{
}

bool PaAmpWalkFlow::update_AmpSelectChannel(Machine::eAmpSelectChannel value)
{
    m_context.setNumber(WizardSvIds::AmpSelectChannelId, static_cast<Kst::ULong>(value));
    return true;
}

// Where going back past the first way leads. Six main outputs leave no room for a sub, so the sub
// screens are passed over; otherwise the answer to the sub question decides how far back to go.
CMoravexWizardState::eNextAmpState PaAmpWalkFlow::speakerScreenBeforeWalk()
{
    if (m_outputs.getMainOutputCount() == 6)
        return Machine::eNextAmpState::MainSpeakerMode;
    if (m_choices.text("UsingSubSpeaker") == "No")
        return Machine::eNextAmpState::UsingSubs;
    return Machine::eNextAmpState::SubSpeakerBrand;
}

// Picks the screen from the current way, the direction and, when going back, the last amplifier
// screen. It also uses up steppingBack and bridgePending and may move the way, so a second call
// can give a different answer; call it once per pass through the hub.
CMoravexWizardState::eNextAmpState PaAmpWalkFlow::nextAmpScreen()
{
    AmpWalk::State& walk = m_walk.state();
    const Machine::eAmpSelectWay way = m_machine.GetAmpSelectWayValue();
    // Going forward past the last way ends the walk. Monitors follow only when they were asked for
    // and the PA leaves at least one of the six outputs free.
    if (way == Machine::eAmpSelectWay::Done && !walk.steppingBack) {
        if (m_machine.GetItemsToSetupValue() != Machine::eItemsToSetup::PaSystemAndStageMonitors)
            return Machine::eNextAmpState::PromptApplySetup;
        return m_outputs.getPaOutputCount() <= 5 ? Machine::eNextAmpState::SelectMonitorSpeaker
                                                 : Machine::eNextAmpState::AllOutputsUsedNoneLeftForMonitors;
    }
    if (way == Machine::eAmpSelectWay::None)
        return speakerScreenBeforeWalk();
    const int first = m_outputs.getWayFirstOutput();
    if (!walk.steppingBack) {
        // The way has not advanced yet when this is set, so the bridge question still concerns the
        // sub amplifier whose level was just stored.
        if (walk.bridgePending) {
            walk.bridgePending = false;
            return Machine::eNextAmpState::SubAmpBridgeMode;
        }
        // A powered speaker has no separate amplifier to choose, so its way starts at the level
        // screen.
        return AmpWalk::flag(walk.outputPowered, first) ? Machine::eNextAmpState::SetLevel
                                                        : Machine::eNextAmpState::SelectAmp;
    }
    // Cleared before the switch so that the next pass through the hub goes forward again unless a
    // screen asks for another step back.
    walk.steppingBack = false;
    switch (m_machine.GetLastAmpStateValue()) {
    case Machine::eLastAmpState::SetLevel:
        if (AmpWalk::flag(walk.adjustSensitivity, first))
            return Machine::eNextAmpState::SetAmpSensitivity;
        if (!AmpWalk::flag(walk.outputPowered, first))
            return Machine::eNextAmpState::SelectAmp;
        // A powered way has no screen before its level: back to the way before.
        previousAmpWay();
        // The way has just moved, so the first output must be fetched again below; first still
        // belongs to the way that was left. If Way1 was the one left, there is no earlier
        // amplifier and the speaker screens come next.
        if (m_machine.GetAmpSelectWayValue() == Machine::eAmpSelectWay::None)
            return speakerScreenBeforeWalk();
        return AmpWalk::flag(walk.customAmp, m_outputs.getWayFirstOutput()) ? Machine::eNextAmpState::SelectAmp
                                                                            : Machine::eNextAmpState::SetLevel;
    case Machine::eLastAmpState::SubAmpBridgeMode:
        if (AmpWalk::flag(walk.kLumeAmp, first))
            return Machine::eNextAmpState::KlumeSensitivity;
        return AmpWalk::flag(walk.adjustSensitivity, first) ? Machine::eNextAmpState::SetAmpSensitivity
                                                            : Machine::eNextAmpState::SetLevel;
    // After the amplifier screen, SelectPaAmplifier_WizardPrevious has already moved to the
    // earlier way, so first is that way's output and the result is one of that way's screens.
    default:
        if (walk.bridgePending) {
            walk.bridgePending = false;
            return Machine::eNextAmpState::SubAmpBridgeMode;
        }
        // A Custom amplifier has no sensitivity or level screen, so its selection is the last
        // screen of its way.
        if (AmpWalk::flag(walk.customAmp, first))
            return Machine::eNextAmpState::SelectAmp;
        if (AmpWalk::flag(walk.kLumeAmp, first))
            return Machine::eNextAmpState::KlumeSensitivity;
        return AmpWalk::flag(walk.adjustSensitivity, first) ? Machine::eNextAmpState::SetAmpSensitivity
                                                            : Machine::eNextAmpState::SetLevel;
    }
}

void PaAmpWalkFlow::onEntry_AmpTrafficControl()
{
    m_context.setTitleString(" ");
}

// The hub decides on its timer, not on entry. The monitor choice starts over at 1 on each pass,
// before the next state is set.
bool PaAmpWalkFlow::AmpTrafficControl_WizardTimer(unsigned long)
{
    m_monitors.setCurrentMonitor(1);
    m_machine.SetNextAmpStateValue(nextAmpScreen());
    return true;
}

// Builds titles such as "stereo high amps:" or "mono sub amp:". Only the exact word "mono" gives
// the singular, so "mono x2" gets "amps".
std::string PaAmpWalkFlow::ampWayTitle()
{
    const std::string way = m_outputs.getWayName();
    const std::string word =
        OutputLayout::formatWord(m_choices.text(way == "sub" ? "WizardSubOutputFormat" : "WizardPaOutputFormat"));
    return word + " " + way + " amp" + (word == "mono" ? "" : "s") + ":";
}

void PaAmpWalkFlow::onEntry_SelectPaAmplifier()
{
    const int first = m_outputs.getWayFirstOutput();
    if (first < 0 || first > 5) {
        m_context.reportFlowError("Error: PA Output Index Error.");
        return;
    }
    const std::string ampChoice = m_outputs.getAmpChoiceName(first);
    // Channels count from 1, output indices from 0.
    m_machine.UpdateAmpSelectChannel(static_cast<Machine::eAmpSelectChannel>(first + 1));
    m_choices.textSv(ampChoice).setEnumList(m_context.library().amplifierList());
    const int count = m_outputs.getWayOutputCount();
    // The outputs of a way share the choice of its first output, so that one amplifier is recorded
    // for each of them. If the choice text cannot be parsed, the info recorded earlier stays in
    // place.
    for (int output = first; output < first + count && output < 6; ++output) {
        AmplifierInfo found;
        if (found.fromXml(m_choices.textSv(ampChoice).getValue(Kst::InternalAddress(), false)))
            m_walk.state().outputAmpInfos[static_cast<std::size_t>(output)] = found;
        m_walk.validateAmpChoice(ampChoice);
    }
    m_machine.SetLastAmpStateValue(Machine::eLastAmpState::SelectAmp);
    m_context.setTitleString(ampWayTitle());
}

// The chosen amplifier decides how the way goes on. first is read before finishAmpWay can move the
// way, so listChosenAmp still gets the way that was on the screen.
bool PaAmpWalkFlow::SelectPaAmplifier_WizardNext()
{
    const int first = m_outputs.getWayFirstOutput();
    if (first < 0 || first > 5)
        return true;
    const AmplifierInfo amplifier = m_walk.classifyChosenAmp(first);
    // A Custom amplifier has nothing more to set.
    if (m_walk.state().customAmp[static_cast<std::size_t>(first)])
        finishAmpWay();
    m_walk.listChosenAmp(first, amplifier);
    return true;
}

// Moves the way here rather than in the hub, because the amplifier screen is the first of its way.
// From Way1 this reaches None, which nextAmpScreen turns into a speaker screen.
bool PaAmpWalkFlow::SelectPaAmplifier_WizardPrevious()
{
    m_walk.state().steppingBack = true;
    previousAmpWay();
    return true;
}

void PaAmpWalkFlow::onEntry_SelectPaAmplifierInfoKLume()
{
    m_context.setTitleString("K-Lume amplifier setup:");
}

// titleEnd must begin with a space, since it is joined directly to the way name, as in "Select
// high amp sensitivity:".
void PaAmpWalkFlow::enterAmpSensitivity(const char* titleEnd)
{
    const int first = m_outputs.getWayFirstOutput();
    if (first < 0 || first > 5)
        return;
    m_walk.prepareAmpSensitivities(first);
    m_context.setTitleString("Select " + m_outputs.getWayName() + titleEnd);
}

void PaAmpWalkFlow::storeWaySensitivity()
{
    const int first = m_outputs.getWayFirstOutput();
    if (first >= 0 && first <= 5)
        m_walk.storeAmpSensitivity(first);
}

void PaAmpWalkFlow::onEntry_SelectPaAmplifierMaxAnalogInputKLume()
{
    enterAmpSensitivity(" max analog input:");
}

// The max analog input of a K-Lume amplifier is kept through the same call as an ordinary
// amplifier's sensitivity.
bool PaAmpWalkFlow::SelectPaAmplifierMaxAnalogInputKLume_WizardNext()
{
    storeWaySensitivity();
    return true;
}

void PaAmpWalkFlow::onEntry_SelectPaAmplifierSensitivity()
{
    enterAmpSensitivity(" amp sensitivity:");
}

bool PaAmpWalkFlow::SelectPaAmplifierSensitivity_WizardNext()
{
    storeWaySensitivity();
    return true;
}

void PaAmpWalkFlow::onEntry_SelectPaAmplifierSensitivityKLume()
{
    const int first = m_outputs.getWayFirstOutput();
    if (first < 0 || first > 5)
        return;
    // For a K-Lume amplifier the sensitivity to match is handled as a level, so it shares the
    // level preparation here and storeAmpLevelAndGoOn on leaving.
    m_walk.prepareAmpLevels(first);
    m_context.setTitleString("Match " + m_outputs.getWayName() + " sensitivity to this:");
}

// The level is stored first because finishAmpWay copies it to the other outputs of the way. When
// the sub amplifier can be bridged, the way stays where it is and only bridgePending is set;
// SelectSubAmpBridgeMode_WizardNext then finishes the way after the question is answered.
void PaAmpWalkFlow::storeAmpLevelAndGoOn()
{
    const int first = m_outputs.getWayFirstOutput();
    if (first < 0 || first > 5)
        return;
    m_walk.storeAmpLevel(first);
    if (canBridgeSubAmp())
        m_walk.state().bridgePending = true;
    else
        finishAmpWay();
}

bool PaAmpWalkFlow::SelectPaAmplifierSensitivityKLume_WizardNext()
{
    storeAmpLevelAndGoOn();
    return true;
}

void PaAmpWalkFlow::onEntry_SelectPaAmplifierLevel()
{
    // Recorded before the range check, since nextAmpScreen uses it to find the screen before this
    // one.
    m_machine.SetLastAmpStateValue(Machine::eLastAmpState::SetLevel);
    const int first = m_outputs.getWayFirstOutput();
    if (first < 0 || first > 5)
        return;
    const auto index = static_cast<std::size_t>(first);
    m_walk.prepareAmpLevels(first);
    m_walk.showStoredAmpLevel(first);

    const std::string way = m_outputs.getWayName();
    // Two or more outputs make the wording plural, as in "Match your high amp levels to this:".
    const bool several = m_outputs.getWayOutputCount() >= 2;
    if (m_walk.state().outputPowered[index])
        m_context.setTitleString("Set powered " + way + (several ? "s" : "")
                                 + " to accept line level input and match the level" + (several ? "s" : "")
                                 + " to this:");
    else
        m_context.setTitleString("Match your " + way + " amp level" + (several ? "s" : "") + " to this:");
}

bool PaAmpWalkFlow::SelectPaAmplifierLevel_WizardNext()
{
    storeAmpLevelAndGoOn();
    return true;
}

// The level is kept when going back too. The way is not moved here, because nextAmpScreen first
// looks for an earlier screen of the same way and steps to the previous way only for a powered
// one.
bool PaAmpWalkFlow::SelectPaAmplifierLevel_WizardPrevious()
{
    const int first = m_outputs.getWayFirstOutput();
    if (first >= 0 && first <= 5)
        m_walk.storeAmpLevel(first);
    m_walk.state().steppingBack = true;
    return true;
}

void PaAmpWalkFlow::onEntry_SelectSubAmpBridgeMode()
{
    m_machine.SetLastAmpStateValue(Machine::eLastAmpState::SubAmpBridgeMode);
    const int subs = m_outputs.getSubOutputCount();
    if (subs == 0)
        m_context.reportFlowError("Error: No sub amps to bridge.");
    else if (subs == 1)
        m_context.setTitleString("Is your sub amp bridged?");
    else
        m_context.setTitleString("Are your sub amps bridged?");
}

bool PaAmpWalkFlow::SelectSubAmpBridgeMode_WizardNext()
{
    const int first = m_outputs.getWayFirstOutput();
    // The answer is written to the first sub output before finishAmpWay, which copies it to the
    // remaining subs and then leaves the way.
    if (first >= 0 && first <= 5)
        m_choices.setText(m_outputs.getAmpChoiceName(first) + "BridgeMode", m_choices.text("PaSubAmpBridgeMode"));
    finishAmpWay();
    return true;
}

bool PaAmpWalkFlow::SelectSubAmpBridgeMode_WizardPrevious()
{
    // Going back withdraws the answer for all six outputs, so no bridging set earlier remains if
    // another amplifier is chosen.
    for (int output = 0; output < 6; ++output)
        m_choices.setText(m_outputs.getAmpChoiceName(output) + "BridgeMode", "No");
    m_walk.state().bridgePending = false;
    m_walk.state().steppingBack = true;
    return true;
}

void PaAmpWalkFlow::onEntry_AllOutputsUsedNoneLeftForMonitors()
{
    m_context.setTitleString("All outputs used for PA system.\\nMonitor setup will be skipped.");
}

bool PaAmpWalkFlow::AllOutputsUsedNoneLeftForMonitors_WizardNext()
{
    // Marks all six monitors unused, so that choices from an earlier run do not claim outputs the
    // PA now fills.
    for (int monitor = 1; monitor <= 6; ++monitor)
        m_monitors.setMonitorInUse(monitor, false);
    return true;
}

bool PaAmpWalkFlow::AllOutputsUsedNoneLeftForMonitors_WizardPrevious()
{
    stepBackIntoWalk();
    return true;
}

// Copies the first output's amplifier settings to the rest of its way, then moves on. The copying
// has to come first, because the first output and the count both follow from the current way. For
// a stereo high way, first is 0 and count is 2, so Output2Amp receives what Output1Amp holds.
void PaAmpWalkFlow::finishAmpWay()
{
    const int first = m_outputs.getWayFirstOutput();
    const int count = m_outputs.getWayOutputCount();
    if (first >= 0 && first <= 5) {
        const Kst::InternalAddress internal;
        const std::string a = m_outputs.getAmpChoiceName(first);
        const auto index = static_cast<std::size_t>(first);
        // A text choice reads as the number its control law gives.
        const bool selectSensitivity = m_choices.textSv(a + "Sensitivity").getValueUnits(internal, false) != 0;
        const bool selectLevel = m_choices.textSv(a + "Level").getValueUnits(internal, false) != 0;
        for (int output = first + 1; output < first + count && output < 6; ++output) {
            const std::string b = m_outputs.getAmpChoiceName(output);
            m_choices.setText(b, m_choices.text(a));
            // The sensitivity and level choices are set up for each output before their text is
            // copied in.
            m_amplifiers.setupAmpSensitivityChoices(b, selectSensitivity);
            m_choices.setText(b + "Sensitivity", m_choices.text(a + "Sensitivity"));
            m_amplifiers.setupAmpLevelChoices(b, selectLevel);
            m_choices.setText(b + "Level", m_choices.text(a + "Level"));
            m_choices.setText(b + "BridgeMode", m_choices.text(a + "BridgeMode"));
            const auto other = static_cast<std::size_t>(output);
            m_walk.state().ampChanged[other] = m_walk.state().ampChanged[index];
            m_walk.state().kLumeAmp[other] = m_walk.state().kLumeAmp[index];
            m_walk.state().adjustSensitivity[other] = m_walk.state().adjustSensitivity[index];
            m_walk.state().customAmp[other] = m_walk.state().customAmp[index];
        }
    }
    const Machine::eAmpSelectWay way = m_machine.GetAmpSelectWayValue();
    if (way == Machine::eAmpSelectWay::Done)
        return;
    // Ways are numbered from 1, so the way count is also the last way's number. Stereo two-way
    // mains with a sub have 3 ways: Way2 leads to Way3, and from Way3 next is 4, which gives Done.
    const int next = static_cast<int>(way) + 1;
    m_machine.UpdateAmpSelectWay(next > m_outputs.getAmpWayCount() ? Machine::eAmpSelectWay::Done
                                                                   : static_cast<Machine::eAmpSelectWay>(next));
}

// The reverse of the step in finishAmpWay: Done returns to the last way, for example Way3 when
// there are 3, and Way1 goes to None, where it stays.
void PaAmpWalkFlow::previousAmpWay()
{
    const Machine::eAmpSelectWay way = m_machine.GetAmpSelectWayValue();
    if (way == Machine::eAmpSelectWay::None)
        return;
    if (way == Machine::eAmpSelectWay::Done) {
        m_machine.UpdateAmpSelectWay(static_cast<Machine::eAmpSelectWay>(m_outputs.getAmpWayCount()));
        return;
    }
    m_machine.UpdateAmpSelectWay(static_cast<Machine::eAmpSelectWay>(static_cast<int>(way) - 1));
}

// Tells whether to ask about bridging the current way's amplifier; only an unpowered sub with a
// readable, non-Custom amplifier qualifies. It is not a pure query: once the way is known to be
// such a sub, SetupLowAmpBridgeMode is reset to No, whatever the result.
bool PaAmpWalkFlow::canBridgeSubAmp()
{
    const int first = m_outputs.getWayFirstOutput();
    if (m_choices.text("UsingSubSpeaker") == "No" || m_outputs.getOutputRole(first) != "sub"
        || AmpWalk::flag(m_walk.state().outputPowered, first))
        return false;
    m_machine.SetSetupLowAmpBridgeModeValue(Machine::eSetupLowAmpBridgeMode::No);
    const std::string ampChoice = m_outputs.getAmpChoiceName(first);
    AmplifierInfo amplifier;
    if (!m_amplifiers.readChosenAmplifier(ampChoice, amplifier) || amplifier.brand == "Custom")
        return false;
    const float impedance = m_systems.getSubImpedance();
    AmpSpecs specs;
    m_context.library().getAmpSpecs(amplifier, m_choices.text(ampChoice + "Sensitivity"), specs);
    // An amplifier that can drive 4 ohms bridged can also drive a higher load, so 8 ohms or more
    // accepts either rating. A 6 ohm load needs the 4 ohm rating, and below 4 ohms bridging is not
    // offered.
    if (impedance >= 8)
        return specs.bridge8Ohms || specs.bridge4Ohms;
    if (impedance >= 4)
        return specs.bridge4Ohms;
    return false;
}

// Clears steppingBack as well, since nextAmpScreen leaves it set when going back ended at a
// speaker screen.
void PaAmpWalkFlow::beginAtFirstWay()
{
    m_machine.UpdateAmpSelectWay(Machine::eAmpSelectWay::Way1);
    m_walk.state().steppingBack = false;
}

// Enters the walk from behind its end. The way must move off Done before canBridgeSubAmp runs,
// because that test looks at the current way; its result lets nextAmpScreen return to the bridge
// question.
void PaAmpWalkFlow::stepBackIntoWalk()
{
    m_walk.state().steppingBack = true;
    previousAmpWay();
    m_walk.state().bridgePending = canBridgeSubAmp();
}
