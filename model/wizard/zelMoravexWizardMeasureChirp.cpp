// Measurement flows: the test-tone level search and its error screens.

#include "wizard/zelMoravexWizard.h"

#include "abstractions/DeviceAbstraction.h"
#include "objects/VD.h"

#include <fstream>

namespace {

// These numbers are written to p_FindChirpGainCommandInfo as they are, so they must keep their
// values whatever order they are listed in.
enum ChirpCommand
{
    ChirpCancel = 3,
    ChirpRestart = 4,
    ChirpDoMeasurement = 1,
    ChirpGetResult = 2
};

const Kst::DAParameterIndex ChirpOrigin(0, 0);

} // namespace

// Cancels a search that may still be running before the mic is placed. Without the measuring
// object there is nothing to cancel.
void zelMoravexWizard::onEntry_MicPosition1()
{
    setTitleString("Connect RTA mic and place it as shown.");
    if (Kst::DeviceAbstraction* da = measuringDA("FindChirpGain", "da_FindChirpGain"))
        da->setParameterDoubleByName("p_FindChirpGainCommandInfo", ChirpCancel, ChirpOrigin);
}

bool zelMoravexWizard::MicPosition1_WizardNext()
{
    setListedOutputsMute(0);
    return true;
}

// Prepares the listed outputs, hands the search its limits and starts it;
// SetChirpLevel_WizardTimer then polls for the outcome.
void zelMoravexWizard::onEntry_SetChirpLevel()
{
    MeasurementState& state = m_measurement;
    setTitleString("Setting test tone level...");
    autoWireAutoEqMixer(0.0);
    setWizardChoice("No");
    if (Kst::VD* vd = measuredVD()) {
        const int listed = listedOutputCount();
        if (Kst::OxaObject* zones = measuredObject("ZoneGains")) {
            // Dereferenced directly, so a chain that has ZoneGains must have OutputGains too.
            Kst::OxaObject& gains = *vd->getObjectByName("OutputGains", state.measurementRequester, true);
            // Each listed output is unmuted and set to a gain of 0, so the level found does not
            // depend on earlier settings. The first listed entries of levelAssistOutputs must hold
            // real outputs, as they index channelPrefixes.
            for (int i = 0; i < listed; ++i) {
                const std::string prefix = channelPrefixes[outputChannel(state.levelAssistOutputs[i])];
                setMeasuredSv(*zones, prefix + "Mute", 0);
                setMeasuredSv(gains, prefix + "Gain", 0);
            }
        }
        // These limits stay in force when the crossover is not found; otherwise listedBandLimits
        // may replace both.
        float low = 40;
        float high = 12000;
        if (Kst::OxaObject* crossover = measuredObject(state.autoEqCrossoverName))
            listedBandLimits(*crossover, low, high);
        if (Kst::DeviceAbstraction* da = measuringDA("FindChirpGain", "da_FindChirpGain")) {
            // The restart command stands last because the list is sent in order, so the limits are
            // in place before the search restarts. From a start of -51, six increments of 6 land
            // exactly on the maximum of -15.
            const std::pair<const char*, double> settings[] = {{"p_LowBoundaryFreq", low},
                                                               {"p_HighBoundaryFreq", high},
                                                               {"p_TargetSnr", state.chirpTargetSnr},
                                                               {"p_ChirpGainStart", -51},
                                                               {"p_ChirpGainIncrement", 6},
                                                               {"p_MaxChirpGain", -15},
                                                               {"p_MicDetectThreshold", -80},
                                                               {"p_MaxNoiseFloor", -25},
                                                               {"p_FindChirpGainCommandInfo", ChirpRestart}};
            for (const auto& setting : settings)
                da->setParameterDoubleByName(setting.first, setting.second, ChirpOrigin);
            // Cleared before the measurement starts, so the outcome of an earlier search is not
            // taken for the new one.
            SetFindChirpGainResultValue(eFindChirpGainResult::None);
            da->setParameterDoubleByName("p_FindChirpGainCommandInfo", ChirpDoMeasurement, ChirpOrigin);
        }
    }
    // Reset even when no search could be started; the timer's time limit then still ends the
    // screen.
    state.measurementElapsedMs = 0;
    writeDebugHeader();
}

void zelMoravexWizard::writeDebugHeader()
{
    // An empty path turns the debug file off. Otherwise each new search discards the old contents,
    // and a file that cannot be opened is skipped without an error.
    if (m_measurement.debugFilePath.empty())
        return;
    std::ofstream file(m_measurement.debugFilePath, std::ios::trunc);
    if (file)
        file << "Debug Output from ViraRI Wizard\n\n";
}

bool zelMoravexWizard::SetChirpLevel_WizardTimer(unsigned long elapsedms)
{
    MeasurementState& state = m_measurement;
    if (!measurementWaitOver(elapsedms, state.setChirpLevelWaiting))
        return false;
    if (Kst::DeviceAbstraction* da = measuringDA("FindChirpGain", "da_FindChirpGain")) {
        // The read is requested before the value is fetched, so that the meter is asked for a
        // fresh reading on each poll.
        da->requestSensorReadById(da->getParameterId("p_ResultMeter"), ChirpOrigin);
        const double result = da->getParameterDoubleByName("p_ResultMeter", ChirpOrigin);
        // A reading of 0 means no answer yet. NaN is unequal to 0 and so goes on to meterCode like
        // an answer.
        if (result != 0 || result != result) {
            sleepMeasurement(750);
            const int code = meterCode(result);
            // Codes 1 to 6 are cast straight to the result type, so its values must keep the same
            // numbers.
            if (code >= 1 && code <= 6) {
                SetFindChirpGainResultValue(static_cast<eFindChirpGainResult>(code));
                return true;
            }
            // Not final: 7 asks for the result and 8 measures again. Both clear the elapsed time,
            // so the limit of 25000 ms counts from the latest command and not from the start of
            // the screen.
            if (code == 7 || code == 8) {
                SetFindChirpGainResultValue(eFindChirpGainResult::None);
                da->setParameterDoubleByName("p_FindChirpGainCommandInfo",
                                             code == 7 ? ChirpGetResult : ChirpDoMeasurement, ChirpOrigin);
                state.measurementElapsedMs = 0;
                state.setChirpLevelWaiting = true;
                return false;
            }
            // Any other code also ends the screen but leaves the result value as it was.
            if (code == 9)
                SetFindChirpGainResultValue(eFindChirpGainResult::ChirpGainFound);
            return true;
        }
    }
    if (state.measurementElapsedMs > 25000) {
        state.measurementElapsedMs = 0;
        // No answer in time is an error, not a level found.
        SetFindChirpGainResultValue(eFindChirpGainResult::SignalNotDetected);
        return true;
    }
    return false;
}

// Returns true even when there is no search to stop, so the handlers that pass the result on never
// hold the user on the screen. prepareMeasuringChain calls it as well.
bool zelMoravexWizard::cancelChirpGainMeasurement()
{
    if (Kst::DeviceAbstraction* da = measuringDA("FindChirpGain", "da_FindChirpGain"))
        da->setParameterDoubleByName("p_FindChirpGainCommandInfo", ChirpCancel, ChirpOrigin);
    return true;
}

// Previous, Exit and Cancel each stop the search, which would otherwise be left running after the
// screen is gone.
bool zelMoravexWizard::SetChirpLevel_WizardPrevious()
{
    return cancelChirpGainMeasurement();
}

bool zelMoravexWizard::SetChirpLevel_WizardExit()
{
    return cancelChirpGainMeasurement();
}

bool zelMoravexWizard::SetChirpLevel_WizardCancel()
{
    return cancelChirpGainMeasurement();
}

void zelMoravexWizard::onEntry_SetChirpLevelNoMic()
{
    setTitleString("No RTA mic detected.\\nCheck connection.");
}

void zelMoravexWizard::onEntry_SetChirpLevelClip()
{
    setTitleString("RTA Mic Input clip detected.");
}

void zelMoravexWizard::onEntry_SetChirpLevelSignalNotHeard()
{
    setTitleString("Signal level at RTA Mic too low or too much background noise.");
}

// Shows the same text as the screen for a signal not heard; only the state differs.
void zelMoravexWizard::onEntry_SetChirpLevelSignalNotEnough()
{
    setTitleString("Signal level at RTA Mic too low or too much background noise.");
}

void zelMoravexWizard::onEntry_SetChirpLevelSignalAcceptable()
{
    setTitleString("Test signal too quiet, or \\ntoo much background noise.");
}

void zelMoravexWizard::onEntry_SetChirpLevelTooMuchNoise()
{
    setTitleString("Environment too noisy.");
}
