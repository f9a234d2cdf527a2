// The monitor outputs' amplifier screens, one output at a time from the first
// monitor output to the last: the amplifier (a powered monitor has none), then
// by its kind the K-Lume screens, or the sensitivity and level screens. The
// screens share the PA walk's per-output state. CurrentMonitor marks which
// way the screens were left: 0 forwards, MonitorCount backwards.
//
// A client can write WizardState and land here with any AmpSelectChannel, so
// every output index is checked before it indexes anything.

#include "wizard/MonitorAmpWalkFlow.h"

#include "wizard/AmpWalk.h"
#include "wizard/MonitorLayout.h"
#include "wizard/OutputLayout.h"
#include "wizard/StageMonitorFlow.h"
#include "wizard/WizardContext.h"

namespace {

// E can't be deduced from a bool, so callers name the parameter's enum. Each machine parameter has
// an enum type of its own, and this works for those that have both Yes and No.
template <class E>
E yesNo(bool yes)
{
    return yes ? E::Yes : E::No;
}

} // namespace

// The machine and the choice record are taken from the context once, here. The flow holds
// references only and owns nothing, so the context and the four collaborators must outlive it.
MonitorAmpWalkFlow::MonitorAmpWalkFlow(WizardContext& context, OutputLayout& outputs, MonitorLayout& monitors,
                                       AmpWalk& walk, StageMonitorFlow& stageMonitors)
    : m_context(context)
    , m_machine(context.machine())
    , m_choices(context.choices())
    , m_outputs(outputs)
    , m_monitors(monitors)
    , m_walk(walk)
    , m_stageMonitors(stageMonitors)
{
}

// The gate for indexing the walk's per-output state: valid indexes are 0 to 5. It reports the
// error itself, so a caller that gets false just leaves and must not report again.
bool MonitorAmpWalkFlow::isMonitorAmpOutput(int output)
{
    if (output >= 0 && output <= 5)
        return true;
    m_context.reportFlowError("Error: Amp Name not found.");
    return false;
}

int MonitorAmpWalkFlow::monitorAmpOutput()
{
    // AmpSelectChannel counts from 1, the index from 0: channel 3 is output 2. Channel 0 gives -1
    // and channel 7 gives 6, and both are refused.
    const int output = static_cast<int>(m_machine.GetAmpSelectChannelValue()) - 1;
    return isMonitorAmpOutput(output) ? output : -1;
}

// The + 2 is one for the step and one for the one-based parameter: leaving output 2 writes channel
// 4, which reads back as output 3. From output 5 it writes 7, which monitorAmpOutput refuses, so
// callers finish their work with the index they already hold instead of reading it again.
void MonitorAmpWalkFlow::nextMonitorAmpOutput(int output)
{
    m_machine.UpdateAmpSelectChannel(static_cast<Machine::eAmpSelectChannel>(output + 2));
    // Were the flag left at Yes, the next entry to the amplifier or level screen would set the
    // channel back to the first monitor output and the walk would never advance.
    if (m_machine.GetCurrentlySelectingFirstMonitorAmpValue() == Machine::eCurrentlySelectingFirstMonitorAmp::Yes)
        m_machine.UpdateCurrentlySelectingFirstMonitorAmp(Machine::eCurrentlySelectingFirstMonitorAmp::No);
}

int MonitorAmpWalkFlow::storeMonitorAmpLevel(int currentMonitor)
{
    // The marker is set before the channel is checked, so it is updated even when the channel is
    // bad and -1 comes back with no level stored.
    m_monitors.setCurrentMonitor(currentMonitor);
    const int output = monitorAmpOutput();
    if (output >= 0)
        m_walk.storeAmpLevel(output);
    return output;
}

// Prepares the amplifier screen and tells the machine about the outputs on either side. A bad
// channel or neighbour ends it early, before the list and the title are set.
void MonitorAmpWalkFlow::onEntry_SelectMonitorAmplifier()
{
    m_stageMonitors.commitMonitorSpeakers();
    const int first = m_monitors.firstMonitorOutput();
    // Only the start of the walk picks the channel here: with a first monitor output of 2 it
    // becomes 3. On later outputs the channel written by the preceding Next or Previous stands.
    if (m_machine.GetCurrentlySelectingFirstMonitorAmpValue() == Machine::eCurrentlySelectingFirstMonitorAmp::Yes)
        m_machine.UpdateAmpSelectChannel(static_cast<Machine::eAmpSelectChannel>(first + 1));
    const int output = monitorAmpOutput();
    if (output < 0)
        return;
    const int last = m_monitors.lastMonitorOutput();
    const AmpWalk::State& walk = m_walk.state();
    m_machine.UpdateCurrentlySelectingLastMonitorAmp(yesNo<Machine::eCurrentlySelectingLastMonitorAmp>(last == output));
    // Output - 1 belongs to the monitors only when this is not the first one. On the first output
    // both Previous parameters keep their old values.
    if (first < output) {
        if (!isMonitorAmpOutput(output - 1))
            return;
        const auto before = static_cast<std::size_t>(output - 1);
        // The sense is inverted: a Custom amplifier counts as not in the list.
        m_machine.UpdatePreviousMonitorAmpInList(yesNo<Machine::ePreviousMonitorAmpInList>(!walk.customAmp[before]));
        m_machine.UpdatePreviousMonitorAmpIsKlume(yesNo<Machine::ePreviousMonitorAmpIsKlume>(walk.kLumeAmp[before]));
    }
    if (last > output) {
        if (!isMonitorAmpOutput(output + 1))
            return;
        m_machine.UpdateNextMonitorIsPoweredSpeaker(
            yesNo<Machine::eNextMonitorIsPoweredSpeaker>(walk.outputPowered[static_cast<std::size_t>(output + 1)]));
    }
    const std::string ampChoice = m_outputs.getAmpChoiceName(output);
    m_choices.textSv(ampChoice).setEnumList(m_context.library().amplifierList());
    // The amplifier as stored when the screen opened, to tell a new choice.
    AmplifierInfo stored;
    // Read before validateAmpChoice runs, so the snapshot holds the choice as it was found.
    stored.fromXml(m_choices.text(ampChoice));
    m_walk.state().outputAmpInfos[static_cast<std::size_t>(output)] = stored;
    m_walk.validateAmpChoice(ampChoice);
    m_context.setTitleString(m_monitors.monitorOutputLineName(output) + " amp:");
}

bool MonitorAmpWalkFlow::SelectMonitorAmplifier_WizardNext()
{
    m_monitors.setCurrentMonitor(0);
    const int output = monitorAmpOutput();
    if (output < 0)
        return true;
    const auto index = static_cast<std::size_t>(output);
    const AmpWalk::State& walk = m_walk.state();
    // walk refers to the live state, not a copy, so whatever classifyChosenAmp changes there is
    // what the tests below read.
    const AmplifierInfo amplifier = m_walk.classifyChosenAmp(output);
    // A Custom amplifier has nothing more to set: the next output follows.
    if (walk.customAmp[index]) {
        // Only the channel and the first-output flag move on here. output and index still name the
        // amplifier just chosen, and the calls below depend on that.
        nextMonitorAmpOutput(output);
        if (m_monitors.lastMonitorOutput() == output)
            m_machine.UpdateCurrentlySelectingLastMonitorAmp(Machine::eCurrentlySelectingLastMonitorAmp::Yes);
    }
    m_walk.listChosenAmp(output, amplifier);
    m_machine.UpdateCurrentMonitorIsPoweredSpeaker(
        yesNo<Machine::eCurrentMonitorIsPoweredSpeaker>(walk.outputPowered[index]));
    m_machine.UpdateCurrentMonitorAmpHasSensitivity(
        yesNo<Machine::eCurrentMonitorAmpHasSensitivity>(walk.adjustSensitivity[index]));
    return true;
}

// Steps the channel back by one output, and still returns true when the channel is bad and nothing
// but the marker was changed.
bool MonitorAmpWalkFlow::SelectMonitorAmplifier_WizardPrevious()
{
    // The speaker screens show the last monitor if the wizard goes back to them.
    m_monitors.setCurrentMonitor(m_machine.GetMonitorCountValue());
    const int output = monitorAmpOutput();
    if (output < 0)
        return true;
    const int first = m_monitors.firstMonitorOutput();
    if (first < output) {
        if (!isMonitorAmpOutput(output - 1))
            return true;
        m_machine.UpdatePreviousMonitorAmpInList(
            yesNo<Machine::ePreviousMonitorAmpInList>(!m_walk.state().customAmp[static_cast<std::size_t>(output - 1)]));
    }
    // Going back from the first output sets the flag to Yes, so coming forward again restarts at
    // that output whatever channel is written below.
    m_machine.UpdateCurrentlySelectingFirstMonitorAmp(
        yesNo<Machine::eCurrentlySelectingFirstMonitorAmp>(first == output));
    // Writing the index itself is the step back, as the parameter is one higher: on output 3 the
    // channel is 4, and writing 3 selects output 2.
    m_machine.UpdateAmpSelectChannel(static_cast<Machine::eAmpSelectChannel>(output));
    return true;
}

void MonitorAmpWalkFlow::onEntry_SelectMonitorAmplifierInfoKLume()
{
    m_context.setTitleString("K-Lume amplifier setup:");
}

// Shared by the K-Lume input screen and the plain sensitivity screen, which differ only in the
// title's ending. The ending brings its own leading space.
void MonitorAmpWalkFlow::enterMonitorAmpSensitivity(const std::string& titleEnd)
{
    const int output = monitorAmpOutput();
    if (output < 0)
        return;
    m_walk.prepareAmpSensitivities(output);
    m_context.setTitleString("Select " + m_monitors.monitorOutputLineName(output) + titleEnd);
}

void MonitorAmpWalkFlow::onEntry_SelectMonitorAmplifierMaxAnalogInputKLume()
{
    enterMonitorAmpSensitivity(" max analog input:");
}

// The pick goes to the output still selected. The channel stays put, because the level or K-Lume
// sensitivity screen that follows is for the same output.
bool MonitorAmpWalkFlow::SelectMonitorAmplifierMaxAnalogInputKLume_WizardNext()
{
    const int output = monitorAmpOutput();
    if (output >= 0)
        m_walk.storeAmpSensitivity(output);
    return true;
}

void MonitorAmpWalkFlow::onEntry_SelectMonitorAmplifierSensitivity()
{
    enterMonitorAmpSensitivity(" amp sensitivity:");
}

// Both screens are filled by prepareAmpSensitivities, so one store serves both.
bool MonitorAmpWalkFlow::SelectMonitorAmplifierSensitivity_WizardNext()
{
    return SelectMonitorAmplifierMaxAnalogInputKLume_WizardNext();
}

void MonitorAmpWalkFlow::onEntry_SelectMonitorAmplifierSensitivityKLume()
{
    const int output = monitorAmpOutput();
    if (output < 0)
        return;
    m_walk.prepareAmpLevels(output);
    const int last = m_monitors.lastMonitorOutput();
    // The last output has no next monitor to look at, so the parameter keeps its old value there
    // and the last-output flag set below has to be considered with it.
    if (output < last) {
        if (!isMonitorAmpOutput(output + 1))
            return;
        m_machine.UpdateNextMonitorIsPoweredSpeaker(yesNo<Machine::eNextMonitorIsPoweredSpeaker>(
            m_walk.state().outputPowered[static_cast<std::size_t>(output + 1)]));
    }
    m_machine.UpdateCurrentlySelectingLastMonitorAmp(yesNo<Machine::eCurrentlySelectingLastMonitorAmp>(last == output));
    m_context.setTitleString("Set " + m_monitors.monitorOutputLineName(output) + " sensitivity to this:");
}

bool MonitorAmpWalkFlow::SelectMonitorAmplifierSensitivityKLume_WizardNext()
{
    // 0 marks leaving forwards.
    const int output = storeMonitorAmpLevel(0);
    if (output < 0)
        return true;
    nextMonitorAmpOutput(output);
    // Compares the output just left, not the one the channel now names: with a last output of 5
    // the flag is Yes while the channel already reads 7.
    m_machine.UpdateCurrentlySelectingLastMonitorAmp(
        yesNo<Machine::eCurrentlySelectingLastMonitorAmp>(output == m_monitors.lastMonitorOutput()));
    return true;
}

void MonitorAmpWalkFlow::onEntry_SelectMonitorAmplifierLevel()
{
    // A powered loudspeaker on the first monitor output comes here straight
    // from the speaker screens.
    m_stageMonitors.commitMonitorSpeakers();
    // The same start as on the amplifier screen, needed because a walk that begins with a powered
    // loudspeaker never passes through that one.
    if (m_machine.GetCurrentlySelectingFirstMonitorAmpValue() == Machine::eCurrentlySelectingFirstMonitorAmp::Yes)
        m_machine.UpdateAmpSelectChannel(static_cast<Machine::eAmpSelectChannel>(m_monitors.firstMonitorOutput() + 1));
    const int output = monitorAmpOutput();
    if (output < 0)
        return;
    const auto index = static_cast<std::size_t>(output);
    const AmpWalk::State& walk = m_walk.state();
    m_walk.prepareAmpLevels(output);
    m_walk.showStoredAmpLevel(output);
    const int last = m_monitors.lastMonitorOutput();
    if (output < last) {
        if (!isMonitorAmpOutput(output + 1))
            return;
        // index + 1 is within range here because the check above accepted output + 1.
        m_machine.UpdateNextMonitorIsPoweredSpeaker(
            yesNo<Machine::eNextMonitorIsPoweredSpeaker>(walk.outputPowered[index + 1]));
    }
    m_machine.UpdateCurrentlySelectingLastMonitorAmp(yesNo<Machine::eCurrentlySelectingLastMonitorAmp>(last == output));
    // Set again on entry, since this screen can be reached without
    // SelectMonitorAmplifier_WizardNext having set these two for this output.
    m_machine.UpdateCurrentMonitorIsPoweredSpeaker(
        yesNo<Machine::eCurrentMonitorIsPoweredSpeaker>(walk.outputPowered[index]));
    m_machine.UpdateCurrentMonitorAmpHasSensitivity(
        yesNo<Machine::eCurrentMonitorAmpHasSensitivity>(walk.adjustSensitivity[index]));
    const std::string line = m_monitors.monitorOutputLineName(output);
    if (walk.outputPowered[index])
        m_context.setTitleString("Set powered " + line + " to accept line level input and match the level to this:");
    else
        m_context.setTitleString("Match your " + line + " amp level to this:");
}

bool MonitorAmpWalkFlow::SelectMonitorAmplifierLevel_WizardNext()
{
    const int output = storeMonitorAmpLevel(0);
    if (output >= 0)
        nextMonitorAmpOutput(output);
    return true;
}

// Stores the level even when going back, so the pick is kept. Only a powered output then changes
// the channel.
bool MonitorAmpWalkFlow::SelectMonitorAmplifierLevel_WizardPrevious()
{
    const int output = storeMonitorAmpLevel(m_machine.GetMonitorCountValue());
    // An amplifier output goes back to its own earlier screens; a powered
    // loudspeaker's screens end here, so Previous leaves the output.
    if (output < 0 || !m_walk.state().outputPowered[static_cast<std::size_t>(output)])
        return true;
    // With a first monitor output of 2, leaving it writes channel 2, which is output 1 and no
    // monitor. The flag set to Yes below makes the next entry write 3 again.
    m_machine.UpdateAmpSelectChannel(static_cast<Machine::eAmpSelectChannel>(output));
    const int first = m_monitors.firstMonitorOutput();
    m_machine.UpdateCurrentlySelectingFirstMonitorAmp(
        yesNo<Machine::eCurrentlySelectingFirstMonitorAmp>(first == output));
    // Before the first monitor output there is no K-Lume screen to go back
    // to, whatever an earlier walk left in the parameter.
    bool kLumeBefore = false;
    if (first < output) {
        if (!isMonitorAmpOutput(output - 1))
            return true;
        kLumeBefore = m_walk.state().kLumeAmp[static_cast<std::size_t>(output - 1)];
    }
    m_machine.UpdatePreviousMonitorAmpIsKlume(yesNo<Machine::ePreviousMonitorAmpIsKlume>(kLumeBefore));
    return true;
}
