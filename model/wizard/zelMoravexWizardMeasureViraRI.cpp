// Measurement flows: ViraRI, which measures the selected crossover's room
// response at two to four microphone positions and has the processor
// calculate ten EQ bands from it.

#include "wizard/zelMoravexWizard.h"

#include "abstractions/DeviceAbstraction.h"
#include "objects/VD.h"

#include <algorithm>
#include <fstream>

namespace {

// Values written to p_AutoEqCommandInfo. They are the processor's command numbers, so the explicit
// values matter and must not be renumbered.
enum AutoEqCommand
{
    AutoEqNoCommand = 0,
    AutoEqDoMeasurement = 1,
    AutoEqGetResult = 2,
    AutoEqCancelMeasurement = 3,
    AutoEqRestartMeasurements = 4,
    AutoEqCalculateAutoEq = 5
};

// The index at which the flow writes its da_AutoEq parameters and reads the chirp gain back.
const Kst::DAParameterIndex AutoEqOrigin(0, 0);

// These texts are both what the list shows and what applyAutoEqRetryChoice compares the picked
// entry with, so both sides have to use the same constants.
const char* const TryAgain = "Try again";
const char* const TryLouder = "Try again with increased test signal level";
const char* const CancelRetry = "Cancel";

// The loudest test signal a louder retry may reach, dB.
constexpr double LoudestRetryChirpGain = -15;

} // namespace

// Requests the sensor read first and then takes the parameter's value at the same index. The value
// is read once, without a retry, so callers that wait for a result have to call again.
double zelMoravexWizard::freshSensor(Kst::DeviceAbstraction& da, const char* name, Kst::ULong index)
{
    const Kst::DAParameterIndex at(index, 0);
    da.requestSensorReadById(da.getParameterId(name), at);
    return da.getParameterDoubleByName(name, at);
}

// Writes one mute value to every output in levelAssistOutputs. Each entry goes through
// outputChannel to a channel prefix, and the prefix plus "Mute" names the value in ZoneGains.
// Without a ZoneGains object nothing is written.
void zelMoravexWizard::setListedOutputsMute(double mute)
{
    Kst::OxaObject* zones = measuredObject("ZoneGains");
    if (!zones)
        return;
    for (int i = 0; i < listedOutputCount(); ++i)
        setMeasuredSv(*zones, std::string(channelPrefixes[outputChannel(m_measurement.levelAssistOutputs[i])]) + "Mute",
                      mute);
}

// Finds the span covered by the listed outputs' bands together: the smallest high-pass and the
// largest low-pass frequency. Band names are looked up by output number, not by position in the
// list.
void zelMoravexWizard::listedBandLimits(Kst::OxaObject& crossover, float& lowest, float& highest)
{
    // The start values lie at the far ends, so that an ordinary band replaces both at once. With
    // no listed outputs they come back unchanged.
    lowest = 40000;
    highest = 4;
    const MeasurementState& state = m_measurement;
    // Whole hertz, cut toward zero.
    for (int i = 0; i < listedOutputCount(); ++i) {
        const std::string& band = state.autoEqBandNames[state.levelAssistOutputs[i]];
        lowest = std::min(lowest, static_cast<float>(static_cast<int>(measuredSv(crossover, band + "_HPFrequency"))));
        highest = std::max(highest, static_cast<float>(static_cast<int>(measuredSv(crossover, band + "_LPFrequency"))));
    }
}

// Prepares the room measurement while the user picks the number of positions: wires the mixer,
// unmutes the outputs, then sends the processor its limits and levels. Without a measured device
// only the title, the position and the counter are set.
void zelMoravexWizard::onEntry_PromptAutoEQMeasurements()
{
    MeasurementState& state = m_measurement;
    setTitleString("Select number of RTA mic measurements:");
    autoWireAutoEqMixer(0.0);
    if (measuredVD()) {
        // Every output of the crossover sounds in the room measurement.
        setListedOutputsMute(0);
        // Without the crossover: its whole range as far as the equaliser
        // goes, on one channel.
        int channels = 1;
        float low = 40;
        float high = 12000;
        if (Kst::OxaObject* crossover = measuredObject(state.autoEqCrossoverName)) {
            channels = crossover->getAttributeValue<Kst::UByte>(32768);
            listedBandLimits(*crossover, low, high);
            // Keeps the crossover's span inside the equaliser's range. Bands of 35.8 to 120 Hz and
            // 120 to 18000 Hz come back as 35 and 18000, and end as 40 and 12000.
            low = std::max(low, 40.0f);
            high = std::min(high, 12000.0f);
        }
        // The quietest test signal when there was no level search.
        double chirpGain = -120;
        // The level found by the earlier search becomes this measurement's test level.
        if (Kst::DeviceAbstraction* search = measuringDA("FindChirpGain", "da_FindChirpGain"))
            chirpGain = freshSensor(*search, "p_GainMeter");
        if (Kst::DeviceAbstraction* autoEq = measuringDA("ViraRI", "da_AutoEq")) {
            // The settings are written in table order. The restart command stands last, so the
            // processor has the limits, thresholds and counts when it arrives.
            const std::pair<const char*, double> settings[] = {{"p_ChirpGain", chirpGain},
                                                               {"p_PeqLowFreqLimit", low},
                                                               {"p_PeqHighFreqLimit", high},
                                                               {"p_TargetSnr", 6},
                                                               {"p_SignalDetectSnr", 3},
                                                               {"p_MicDetectThreshold", -80},
                                                               {"p_MaxNoiseFloor", -25},
                                                               {"p_NumMicPositions", micPositionCount()},
                                                               {"p_NumAutoEqChannels", channels},
                                                               {"p_AcceptableNoiseFloorIncreaseDb", 6},
                                                               {"p_AutoEqCommandInfo", AutoEqRestartMeasurements}};
            for (const auto& setting : settings)
                autoEq->setParameterDoubleByName(setting.first, setting.second, AutoEqOrigin);
        }
    }
    // A new series begins at the first position with a fresh timeout, whatever an earlier or
    // abandoned series left behind.
    UpdateCurrentMicPosition(eCurrentMicPosition::One);
    state.measurementElapsedMs = 0;
}

// The choice counts from zero while the processor wants the real number: value 0 gives 2 positions
// and value 2 gives 4.
int zelMoravexWizard::micPositionCount() const
{
    return static_cast<int>(GetAutoEQMeasurementsValue()) + 2;
}

// Starts the measurement at the current position. It runs once per position and again after a
// retry, and AutoEQMeasuring_WizardTimer then polls for the outcome.
void zelMoravexWizard::onEntry_AutoEQMeasuring()
{
    setTitleString("Measuring...");
    // Clears a "Yes" that an earlier Cancel on a retry screen may have left.
    setWizardChoice("No");
    // The counter keeps what the last timer left, zero after each outcome.
    if (Kst::DeviceAbstraction* autoEq = measuringDA("ViraRI", "da_AutoEq")) {
        // Sent again here because the user picks the count after the prompt screen's entry has
        // already written one.
        autoEq->setParameterDoubleByName("p_NumMicPositions", micPositionCount(), AutoEqOrigin);
        SetAutoEqResultValue(eAutoEqResult::None);
        // The parameter may still hold the measure command from the previous position. Writing the
        // idle command in between makes the next write a change of value.
        autoEq->setParameterDoubleByName("p_AutoEqCommandInfo", AutoEqNoCommand, AutoEqOrigin);
        autoEq->setParameterDoubleByName("p_AutoEqCommandInfo", AutoEqDoMeasurement, AutoEqOrigin);
        writeMicPositionLine();
    }
}

// Appends a heading to the debug file so that its entries can be told apart by position. An empty
// path or a file that cannot be opened skips the line without affecting the measurement.
void zelMoravexWizard::writeMicPositionLine()
{
    if (m_measurement.debugFilePath.empty())
        return;
    std::ofstream file(m_measurement.debugFilePath, std::ios::app);
    if (!file)
        return;
    const int position = static_cast<int>(GetCurrentMicPositionValue());
    if (position >= 1 && position <= 4)
        file << "-- ViraRI Mic Position " << position << " --\n";
    else
        file << "ERROR: BAD NUM MIC POSITIONS\n";
}

// Polls the result meter; false keeps waiting and true ends the step. Zero means no result yet. A
// normal position passes through code 7, which makes the wizard ask for the result, and then 9 for
// the next position or 10 when all are measured.
bool zelMoravexWizard::AutoEQMeasuring_WizardTimer(unsigned long elapsedms)
{
    MeasurementState& state = m_measurement;
    if (!measurementWaitOver(elapsedms, state.autoEqMeasuringWaiting))
        return false;
    if (Kst::DeviceAbstraction* autoEq = measuringDA("ViraRI", "da_AutoEq")) {
        const double result = freshSensor(*autoEq, "p_ResultMeter");
        if (result != 0) {
            sleepMeasurement(1000);
            const int code = meterCode(result);
            if (code == 7) {
                SetAutoEqResultValue(eAutoEqResult::DoneWithMeasurement);
                autoEq->setParameterDoubleByName("p_AutoEqCommandInfo", AutoEqGetResult, AutoEqOrigin);
                // Fetching the result is a second step with its own wait, so it gets the full
                // timeout again.
                state.measurementElapsedMs = 0;
                state.autoEqMeasuringWaiting = true;
                return false;
            }
            if (code == 8) {
                // The counter runs on from the last command: a long measurement polls at once.
                SetAutoEqResultValue(eAutoEqResult::None);
                autoEq->setParameterDoubleByName("p_AutoEqCommandInfo", AutoEqDoMeasurement, AutoEqOrigin);
                state.autoEqMeasuringWaiting = true;
                return false;
            }
            if (code >= 1 && code <= 6) {
                // Codes 1 to 6 are cast directly, so the first values of eAutoEqResult have to
                // keep the processor's numbering.
                SetAutoEqResultValue(static_cast<eAutoEqResult>(code));
            } else if (code == 9) {
                // The result value is left alone here, so after code 7 it still reads
                // DoneWithMeasurement while the position moves on.
                advanceMicPosition();
            } else if (code == 10) {
                SetAutoEqResultValue(eAutoEqResult::ReadyToCalculateAutoEq);
                UpdateCurrentMicPosition(eCurrentMicPosition::Done);
            }
            state.measurementElapsedMs = 0;
            return true;
        }
    }
    // Reached only when the meter reads zero or the device is absent. After more than 25 seconds
    // the step ends anyway, with the result value as it was last set.
    if (state.measurementElapsedMs > 25000) {
        state.measurementElapsedMs = 0;
        return true;
    }
    return false;
}

// Moves to the next microphone position, or to Done after the last one chosen. With three
// positions the path is One, Two, Three, Done. Done itself stays where it is.
void zelMoravexWizard::advanceMicPosition()
{
    const eAutoEQMeasurements positions = GetAutoEQMeasurementsValue();
    eCurrentMicPosition next = GetCurrentMicPositionValue();
    switch (next) {
    case eCurrentMicPosition::One:
        next = eCurrentMicPosition::Two;
        break;
    case eCurrentMicPosition::Two:
        next = positions == eAutoEQMeasurements::TwoPositions ? eCurrentMicPosition::Done : eCurrentMicPosition::Three;
        break;
    case eCurrentMicPosition::Three:
        next = positions == eAutoEQMeasurements::ThreePositions ? eCurrentMicPosition::Done : eCurrentMicPosition::Four;
        break;
    case eCurrentMicPosition::Four:
        next = eCurrentMicPosition::Done;
        break;
    default:
        break;
    }
    UpdateCurrentMicPosition(next);
}

// Shared by Previous, Exit and Cancel, so that leaving the screen by these ways stops the
// processor's measurement. It returns true even without the device, so the user is never held on
// the screen.
bool zelMoravexWizard::cancelAutoEqMeasurement()
{
    if (Kst::DeviceAbstraction* autoEq = measuringDA("ViraRI", "da_AutoEq"))
        autoEq->setParameterDoubleByName("p_AutoEqCommandInfo", AutoEqCancelMeasurement, AutoEqOrigin);
    return true;
}

bool zelMoravexWizard::AutoEQMeasuring_WizardPrevious()
{
    return cancelAutoEqMeasurement();
}

bool zelMoravexWizard::AutoEQMeasuring_WizardExit()
{
    return cancelAutoEqMeasurement();
}

bool zelMoravexWizard::AutoEQMeasuring_WizardCancel()
{
    return cancelAutoEqMeasurement();
}

// Offers the louder retry only while 3 dB more stays below the limit: from -19 the result would be
// -16 and it is offered, from -18 it would be exactly -15 and it is not.
void zelMoravexWizard::fillAutoEqRetryChoices()
{
    std::vector<Kst::OxaString> choices{TryAgain};
    Kst::DeviceAbstraction* autoEq = measuringDA("ViraRI", "da_AutoEq");
    if (autoEq && autoEq->getParameterDoubleByName("p_ChirpGain", AutoEqOrigin) + 3 < LoudestRetryChirpGain)
        choices.push_back(TryLouder);
    choices.push_back(CancelRetry);
    fillChoiceList(WizardGenericEnumChoiceId, choices, "");
}

// Turns the picked text into the wizard choice: "No" for both retries, "Yes" for giving up. An
// unknown text reports an error and leaves the choice as it was.
void zelMoravexWizard::applyAutoEqRetryChoice()
{
    const std::string text = choiceListText(WizardGenericEnumChoiceId);
    if (text == TryAgain) {
        setWizardChoice("No");
    } else if (text == TryLouder) {
        // Adds to the gain now in the processor, so repeated retries build up: -24, then -21, then
        // -18. Entering the measuring screen does not rewrite the gain, so the raised level holds
        // for later positions until the prompt screen sets it anew.
        if (Kst::DeviceAbstraction* autoEq = measuringDA("ViraRI", "da_AutoEq"))
            autoEq->setParameterDoubleByName(
                "p_ChirpGain", autoEq->getParameterDoubleByName("p_ChirpGain", AutoEqOrigin) + 3, AutoEqOrigin);
        setWizardChoice("No");
    } else if (text == CancelRetry) {
        setWizardChoice("Yes");
    } else {
        reportFlowError("Error: AutoEq option not found.");
    }
}

// The problem screens share the level-matching screens' titles.
void zelMoravexWizard::onEntry_AutoEQMeasuringNoMic()
{
    onEntry_GetReferenceNoMic();
}

void zelMoravexWizard::onEntry_AutoEQMeasuringClip()
{
    onEntry_GetReferenceClip();
}

void zelMoravexWizard::onEntry_AutoEQMeasuringHighNoise()
{
    onEntry_GetReferenceTooMuchNoise();
}

// This and the next two problem screens offer a retry list, which their Next handlers read back
// through applyAutoEqRetryChoice.
void zelMoravexWizard::onEntry_AutoEQMeasuringSignalNotHeard()
{
    onEntry_GetReferenceSignalNotHeard();
    fillAutoEqRetryChoices();
}

void zelMoravexWizard::onEntry_AutoEQMeasuringTooMuchNoise()
{
    onEntry_GetReferenceHighNoise();
    fillAutoEqRetryChoices();
}

void zelMoravexWizard::onEntry_AutoEQMeasuringSignalNotEnough()
{
    onEntry_GetReferenceSignalNotEnough();
    fillAutoEqRetryChoices();
}

// Returns true even when the choice was not recognised; the error has been reported by then.
bool zelMoravexWizard::AutoEQMeasuringSignalNotHeard_WizardNext()
{
    applyAutoEqRetryChoice();
    return true;
}

bool zelMoravexWizard::AutoEQMeasuringTooMuchNoise_WizardNext()
{
    applyAutoEqRetryChoice();
    return true;
}

bool zelMoravexWizard::AutoEQMeasuringSignalNotEnough_WizardNext()
{
    applyAutoEqRetryChoice();
    return true;
}
