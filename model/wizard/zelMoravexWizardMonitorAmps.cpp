// The monitor outputs' amplifier screens, one output at a time from the first
// monitor output to the last: the amplifier (a powered monitor has none), then
// by its kind the K-Lume screens, or the sensitivity and level screens. The
// screens share the PA walk's per-output state. CurrentMonitor marks which
// way the screens were left: 0 forwards, MonitorCount backwards.
//
// A client can write WizardState and land here with any AmpSelectChannel, so
// every output index is checked before it indexes anything.

#include "wizard/zelMoravexWizard.h"

namespace {

template <class E>
E yesNo(bool yes)
{
    return yes ? E::Yes : E::No;
}

} // namespace

bool zelMoravexWizard::isMonitorAmpOutput(int output)
{
    if (output >= 0 && output <= 5)
        return true;
    reportFlowError("Error: Amp Name not found.");
    return false;
}

int zelMoravexWizard::monitorAmpOutput()
{
    const int output = static_cast<int>(GetAmpSelectChannelValue()) - 1;
    return isMonitorAmpOutput(output) ? output : -1;
}

void zelMoravexWizard::nextMonitorAmpOutput(int output)
{
    UpdateAmpSelectChannel(static_cast<eAmpSelectChannel>(output + 2));
    if (GetCurrentlySelectingFirstMonitorAmpValue() == eCurrentlySelectingFirstMonitorAmp::Yes)
        UpdateCurrentlySelectingFirstMonitorAmp(eCurrentlySelectingFirstMonitorAmp::No);
}

int zelMoravexWizard::storeMonitorAmpLevel(int currentMonitor)
{
    setCurrentMonitor(currentMonitor);
    const int output = monitorAmpOutput();
    if (output >= 0)
        storeAmpLevel(output);
    return output;
}

void zelMoravexWizard::onEntry_SelectMonitorAmplifier()
{
    commitMonitorSpeakers();
    const int first = firstMonitorOutput();
    if (GetCurrentlySelectingFirstMonitorAmpValue() == eCurrentlySelectingFirstMonitorAmp::Yes)
        UpdateAmpSelectChannel(static_cast<eAmpSelectChannel>(first + 1));
    const int output = monitorAmpOutput();
    if (output < 0)
        return;
    const int last = lastMonitorOutput();
    const SetupWalk& walk = m_setupWalk;
    UpdateCurrentlySelectingLastMonitorAmp(yesNo<eCurrentlySelectingLastMonitorAmp>(last == output));
    if (first < output) {
        if (!isMonitorAmpOutput(output - 1))
            return;
        const auto before = static_cast<std::size_t>(output - 1);
        UpdatePreviousMonitorAmpInList(yesNo<ePreviousMonitorAmpInList>(!walk.customAmp[before]));
        UpdatePreviousMonitorAmpIsKlume(yesNo<ePreviousMonitorAmpIsKlume>(walk.kLumeAmp[before]));
    }
    if (last > output) {
        if (!isMonitorAmpOutput(output + 1))
            return;
        UpdateNextMonitorIsPoweredSpeaker(
            yesNo<eNextMonitorIsPoweredSpeaker>(walk.outputPowered[static_cast<std::size_t>(output + 1)]));
    }
    const std::string ampChoice = getAmpChoiceName(output);
    textChoiceSV(ampChoice).setEnumList(m_wizardInfo.amplifierList());
    // The amplifier as stored when the screen opened, to tell a new choice.
    AmplifierInfo stored;
    stored.fromXml(choiceText(ampChoice));
    m_setupWalk.outputAmpInfos[static_cast<std::size_t>(output)] = stored;
    validateAmpChoice(ampChoice);
    setTitleString(monitorOutputLineName(output) + " amp:");
}

bool zelMoravexWizard::SelectMonitorAmplifier_WizardNext()
{
    setCurrentMonitor(0);
    const int output = monitorAmpOutput();
    if (output < 0)
        return true;
    const auto index = static_cast<std::size_t>(output);
    SetupWalk& walk = m_setupWalk;
    const AmplifierInfo amplifier = classifyChosenAmp(output);
    // A Custom amplifier has nothing more to set: the next output follows.
    if (walk.customAmp[index]) {
        nextMonitorAmpOutput(output);
        if (lastMonitorOutput() == output)
            UpdateCurrentlySelectingLastMonitorAmp(eCurrentlySelectingLastMonitorAmp::Yes);
    }
    walk.ampChanged[index] = !sameAmplifier(amplifier, walk.outputAmpInfos[index]);
    const std::string ampChoice = getAmpChoiceName(output);
    setupAmpSensitivityChoices(ampChoice, walk.ampChanged[index]);
    setupAmpLevelChoices(ampChoice, walk.ampChanged[index]);
    UpdateCurrentMonitorIsPoweredSpeaker(yesNo<eCurrentMonitorIsPoweredSpeaker>(walk.outputPowered[index]));
    UpdateCurrentMonitorAmpHasSensitivity(yesNo<eCurrentMonitorAmpHasSensitivity>(walk.adjustSensitivity[index]));
    return true;
}

bool zelMoravexWizard::SelectMonitorAmplifier_WizardPrevious()
{
    // The speaker screens show the last monitor if the wizard goes back to them.
    setCurrentMonitor(GetMonitorCountValue());
    const int output = monitorAmpOutput();
    if (output < 0)
        return true;
    const int first = firstMonitorOutput();
    if (first < output) {
        if (!isMonitorAmpOutput(output - 1))
            return true;
        UpdatePreviousMonitorAmpInList(
            yesNo<ePreviousMonitorAmpInList>(!m_setupWalk.customAmp[static_cast<std::size_t>(output - 1)]));
    }
    UpdateCurrentlySelectingFirstMonitorAmp(yesNo<eCurrentlySelectingFirstMonitorAmp>(first == output));
    UpdateAmpSelectChannel(static_cast<eAmpSelectChannel>(output));
    return true;
}

void zelMoravexWizard::onEntry_SelectMonitorAmplifierInfoKLume()
{
    setTitleString("K-Lume amplifier setup:");
}

void zelMoravexWizard::enterMonitorAmpSensitivity(const std::string& titleEnd)
{
    const int output = monitorAmpOutput();
    if (output < 0)
        return;
    prepareAmpSensitivities(output);
    setTitleString("Select " + monitorOutputLineName(output) + titleEnd);
}

void zelMoravexWizard::onEntry_SelectMonitorAmplifierMaxAnalogInputKLume()
{
    enterMonitorAmpSensitivity(" max analog input:");
}

bool zelMoravexWizard::SelectMonitorAmplifierMaxAnalogInputKLume_WizardNext()
{
    const int output = monitorAmpOutput();
    if (output >= 0)
        storeAmpSensitivity(output);
    return true;
}

void zelMoravexWizard::onEntry_SelectMonitorAmplifierSensitivity()
{
    enterMonitorAmpSensitivity(" amp sensitivity:");
}

bool zelMoravexWizard::SelectMonitorAmplifierSensitivity_WizardNext()
{
    return SelectMonitorAmplifierMaxAnalogInputKLume_WizardNext();
}

void zelMoravexWizard::onEntry_SelectMonitorAmplifierSensitivityKLume()
{
    const int output = monitorAmpOutput();
    if (output < 0)
        return;
    prepareAmpLevels(output);
    const int last = lastMonitorOutput();
    if (output < last) {
        if (!isMonitorAmpOutput(output + 1))
            return;
        UpdateNextMonitorIsPoweredSpeaker(
            yesNo<eNextMonitorIsPoweredSpeaker>(m_setupWalk.outputPowered[static_cast<std::size_t>(output + 1)]));
    }
    UpdateCurrentlySelectingLastMonitorAmp(yesNo<eCurrentlySelectingLastMonitorAmp>(last == output));
    setTitleString("Set " + monitorOutputLineName(output) + " sensitivity to this:");
}

bool zelMoravexWizard::SelectMonitorAmplifierSensitivityKLume_WizardNext()
{
    const int output = storeMonitorAmpLevel(0);
    if (output < 0)
        return true;
    nextMonitorAmpOutput(output);
    UpdateCurrentlySelectingLastMonitorAmp(yesNo<eCurrentlySelectingLastMonitorAmp>(output == lastMonitorOutput()));
    return true;
}

void zelMoravexWizard::onEntry_SelectMonitorAmplifierLevel()
{
    // A powered loudspeaker on the first monitor output comes here straight
    // from the speaker screens.
    commitMonitorSpeakers();
    if (GetCurrentlySelectingFirstMonitorAmpValue() == eCurrentlySelectingFirstMonitorAmp::Yes)
        UpdateAmpSelectChannel(static_cast<eAmpSelectChannel>(firstMonitorOutput() + 1));
    const int output = monitorAmpOutput();
    if (output < 0)
        return;
    const auto index = static_cast<std::size_t>(output);
    const SetupWalk& walk = m_setupWalk;
    prepareAmpLevels(output);
    showStoredAmpLevel(output);
    const int last = lastMonitorOutput();
    if (output < last) {
        if (!isMonitorAmpOutput(output + 1))
            return;
        UpdateNextMonitorIsPoweredSpeaker(yesNo<eNextMonitorIsPoweredSpeaker>(walk.outputPowered[index + 1]));
    }
    UpdateCurrentlySelectingLastMonitorAmp(yesNo<eCurrentlySelectingLastMonitorAmp>(last == output));
    UpdateCurrentMonitorIsPoweredSpeaker(yesNo<eCurrentMonitorIsPoweredSpeaker>(walk.outputPowered[index]));
    UpdateCurrentMonitorAmpHasSensitivity(yesNo<eCurrentMonitorAmpHasSensitivity>(walk.adjustSensitivity[index]));
    const std::string line = monitorOutputLineName(output);
    if (walk.outputPowered[index])
        setTitleString("Set powered " + line + " to accept line level input and match the level to this:");
    else
        setTitleString("Match your " + line + " amp level to this:");
}

bool zelMoravexWizard::SelectMonitorAmplifierLevel_WizardNext()
{
    const int output = storeMonitorAmpLevel(0);
    if (output >= 0)
        nextMonitorAmpOutput(output);
    return true;
}

bool zelMoravexWizard::SelectMonitorAmplifierLevel_WizardPrevious()
{
    const int output = storeMonitorAmpLevel(GetMonitorCountValue());
    // An amplifier output goes back to its own earlier screens; a powered
    // loudspeaker's screens end here, so Previous leaves the output.
    if (output < 0 || !m_setupWalk.outputPowered[static_cast<std::size_t>(output)])
        return true;
    UpdateAmpSelectChannel(static_cast<eAmpSelectChannel>(output));
    const int first = firstMonitorOutput();
    UpdateCurrentlySelectingFirstMonitorAmp(yesNo<eCurrentlySelectingFirstMonitorAmp>(first == output));
    // Before the first monitor output there is no K-Lume screen to go back
    // to, whatever an earlier walk left in the parameter.
    bool kLumeBefore = false;
    if (first < output) {
        if (!isMonitorAmpOutput(output - 1))
            return true;
        kLumeBefore = m_setupWalk.kLumeAmp[static_cast<std::size_t>(output - 1)];
    }
    UpdatePreviousMonitorAmpIsKlume(yesNo<ePreviousMonitorAmpIsKlume>(kLumeBefore));
    return true;
}
