// The room measurement (ViraRI): the selected crossover's room response at
// two to four microphone positions, with retry screens for a measurement
// that failed, and the ten EQ bands the processor calculates from it.

#include "wizard/RoomMeasurementFlow.h"

#include "abstractions/DeviceAbstraction.h"
#include "objects/VD.h"
#include "wizard/CrossoverAttributes.h"
#include "wizard/MeasurementCurve.h"
#include "wizard/MeasuringChain.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardSvIds.h"

#include <algorithm>
#include <fstream>

namespace {

// The processor receives these numbers as the double value of p_AutoEqCommandInfo, so they are
// part of its interface and must not be renumbered. The gap at 3 is deliberate for the same
// reason: the later values keep their numbers.
enum AutoEqCommand
{
    AutoEqNoCommand = 0,
    AutoEqDoMeasurement = 1,
    AutoEqGetResult = 2,
    AutoEqRestartMeasurements = 4,
    AutoEqCalculateAutoEq = 5
};

// Index of the parameters that have a single value; each AutoEQ parameter in this flow is read and
// written at it.
const Kst::DAParameterIndex AutoEqOrigin(0, 0);

// These texts are both what the list shows and what applyAutoEqRetryChoice compares the answer
// with, so filling and reading must use the same constants.
const char* const TryAgain = "Try again";
const char* const TryLouder = "Try again with increased test signal level";
const char* const CancelRetry = "Cancel";

// The loudest test signal a louder retry may reach, dB.
constexpr double LoudestRetryChirpGain = -15;

} // namespace

// The measurement state belongs to the chain and is held here by reference, so the chain must
// outlive the flow, and other users of that state see each change at once.
RoomMeasurementFlow::RoomMeasurementFlow(WizardContext& context, MeasuringChain& chain)
    : m_context(context)
    , m_machine(context.machine())
    , m_chain(chain)
    , m_state(chain.state())
{
}

// Publishes the position as the number behind its enum value.
bool RoomMeasurementFlow::update_CurrentMicPosition(Machine::eCurrentMicPosition value)
{
    m_context.setNumber(WizardSvIds::CurrentMicPositionId, static_cast<Kst::ULong>(value));
    return true;
}

// Prepares a whole measurement run: wiring, mutes, EQ range, test level and processor settings,
// then the first microphone position. Without a measured VD the settings are skipped, but position
// and counter are still reset.
void RoomMeasurementFlow::onEntry_PromptAutoEQMeasurements()
{
    MeasurementState& state = m_state;
    m_context.setTitleString("Select number of RTA mic measurements:");
    m_chain.autoWireAutoEqMixer(0.0);
    if (m_chain.measuredVD()) {
        // Every output of the crossover sounds in the room measurement.
        m_chain.setListedOutputsMute(0);
        // Without the crossover: its whole range as far as the equaliser
        // goes, on one channel.
        int channels = 1;
        // The equaliser's own range is the default; a crossover found below can only narrow it,
        // since its limits are clamped back into this range.
        float low = MeasuringChain::LowestBandHz;
        float high = MeasuringChain::HighestBandHz;
        if (Kst::OxaObject* crossover = m_chain.measuredObject(state.autoEqCrossoverName)) {
            channels = CrossoverAttributes::format(*crossover);
            m_chain.listedBandLimits(*crossover, low, high);
            low = std::max(low, MeasuringChain::LowestBandHz);
            high = std::min(high, MeasuringChain::HighestBandHz);
        }
        // The quietest test signal when there was no level search.
        double chirpGain = -120;
        // With the level search in the chain, the test signal starts from the gain that search
        // reports.
        if (Kst::DeviceAbstraction* search = m_chain.measuringDA("FindChirpGain", "da_FindChirpGain"))
            chirpGain = MeasuringChain::freshSensor(*search, "p_GainMeter");
        if (Kst::DeviceAbstraction* autoEq = m_chain.measuringDA("ViraRI", "da_AutoEq")) {
            // The loop writes the entries in this order. The restart command stands last, so the
            // processor already has the new limits, levels and counts when it arrives.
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
    m_machine.UpdateCurrentMicPosition(Machine::eCurrentMicPosition::One);
    // Entering the measuring screen does not reset this counter, so a new run has to start it from
    // zero here.
    state.measurementElapsedMs = 0;
}

// The choice is stored from zero: 0 means two positions, 1 three and 2 four.
int RoomMeasurementFlow::micPositionCount() const
{
    return static_cast<int>(m_machine.GetAutoEQMeasurementsValue()) + 2;
}

// Starts one measurement, be it the first, the next position or a retry. The outcome is collected
// by AutoEQMeasuring_WizardTimer.
void RoomMeasurementFlow::onEntry_AutoEQMeasuring()
{
    m_context.setTitleString("Measuring...");
    m_context.setWizardChoice("No");
    // The counter keeps what the last timer left, zero after each outcome.
    if (Kst::DeviceAbstraction* autoEq = m_chain.measuringDA("ViraRI", "da_AutoEq")) {
        // Written again because the user picks the number on the prompt screen, after that
        // screen's entry has sent its settings.
        autoEq->setParameterDoubleByName("p_NumMicPositions", micPositionCount(), AutoEqOrigin);
        m_machine.SetAutoEqResultValue(Machine::eAutoEqResult::None);
        // The command goes through 0 first, so asking for a measurement is a change of value even
        // when the last command was the same.
        autoEq->setParameterDoubleByName("p_AutoEqCommandInfo", AutoEqNoCommand, AutoEqOrigin);
        autoEq->setParameterDoubleByName("p_AutoEqCommandInfo", AutoEqDoMeasurement, AutoEqOrigin);
        writeMicPositionLine();
    }
}

// Appends one line per started measurement to the debug file, so retries of a position show up as
// repeated lines. An empty path turns the log off, and a file that can't be opened is passed over
// without disturbing the measurement.
void RoomMeasurementFlow::writeMicPositionLine()
{
    if (m_state.debugFilePath.empty())
        return;
    std::ofstream file(m_state.debugFilePath, std::ios::app);
    if (!file)
        return;
    const int position = static_cast<int>(m_machine.GetCurrentMicPositionValue());
    if (position >= 1 && position <= 4)
        file << "-- ViraRI Mic Position " << position << " --\n";
    else
        file << "ERROR: BAD NUM MIC POSITIONS\n";
}

// Polls the processor's result meter. False means keep waiting; true means an outcome was taken or
// the time limit has passed. Codes 7 and 8 send a further command and wait again, the others end
// this wait.
bool RoomMeasurementFlow::AutoEQMeasuring_WizardTimer(unsigned long elapsedms)
{
    MeasurementState& state = m_state;
    if (!m_chain.measurementWaitOver(elapsedms, state.autoEqMeasuringWaiting))
        return false;
    if (Kst::DeviceAbstraction* autoEq = m_chain.measuringDA("ViraRI", "da_AutoEq")) {
        const double result = MeasuringChain::freshSensor(*autoEq, "p_ResultMeter");
        // Zero means there is no result yet, and only the time limit below is checked.
        if (result != 0) {
            m_context.sleep(1000);
            // The code comes from the value read before the pause; the meter is not read a second
            // time.
            const int code = MeasuringChain::meterCode(result);
            // The measurement is done but its verdict has to be asked for. The counter restarts,
            // so that answer gets the full time limit.
            if (code == 7) {
                m_machine.SetAutoEqResultValue(Machine::eAutoEqResult::DoneWithMeasurement);
                autoEq->setParameterDoubleByName("p_AutoEqCommandInfo", AutoEqGetResult, AutoEqOrigin);
                state.measurementElapsedMs = 0;
                state.autoEqMeasuringWaiting = true;
                return false;
            }
            if (code == 8) {
                // The counter runs on from the last command: a long measurement polls at once.
                m_machine.SetAutoEqResultValue(Machine::eAutoEqResult::None);
                autoEq->setParameterDoubleByName("p_AutoEqCommandInfo", AutoEqDoMeasurement, AutoEqOrigin);
                state.autoEqMeasuringWaiting = true;
                return false;
            }
            // Codes 1 to 6 are cast straight to the enum, so the enumerators must keep the
            // processor's numbering.
            if (code >= 1 && code <= 6) {
                m_machine.SetAutoEqResultValue(static_cast<Machine::eAutoEqResult>(code));
            } else if (code == 9) {
                // This position succeeded and more are to come; the result value stays as last
                // set.
                advanceMicPosition();
            } else if (code == 10) {
                // The last position succeeded: the calculation can start, and the shown position
                // becomes Done whatever it was.
                m_machine.SetAutoEqResultValue(Machine::eAutoEqResult::ReadyToCalculateAutoEq);
                m_machine.UpdateCurrentMicPosition(Machine::eCurrentMicPosition::Done);
            }
            state.measurementElapsedMs = 0;
            return true;
        }
    }
    // Also the way out when the ViraRI device is absent, as no meter can be read then.
    if (state.measurementElapsedMs > MeasuringChain::AnswerLimitMs) {
        state.measurementElapsedMs = 0;
        return true;
    }
    return false;
}

// Steps the position up to the chosen number. With two positions the sequence is One, Two, Done;
// with three it is One, Two, Three, Done. Done stays Done.
void RoomMeasurementFlow::advanceMicPosition()
{
    const Machine::eAutoEQMeasurements positions = m_machine.GetAutoEQMeasurementsValue();
    Machine::eCurrentMicPosition next = m_machine.GetCurrentMicPositionValue();
    switch (next) {
    case Machine::eCurrentMicPosition::One:
        next = Machine::eCurrentMicPosition::Two;
        break;
    case Machine::eCurrentMicPosition::Two:
        next = positions == Machine::eAutoEQMeasurements::TwoPositions ? Machine::eCurrentMicPosition::Done
                                                                       : Machine::eCurrentMicPosition::Three;
        break;
    case Machine::eCurrentMicPosition::Three:
        next = positions == Machine::eAutoEQMeasurements::ThreePositions ? Machine::eCurrentMicPosition::Done
                                                                         : Machine::eCurrentMicPosition::Four;
        break;
    case Machine::eCurrentMicPosition::Four:
        next = Machine::eCurrentMicPosition::Done;
        break;
    default:
        break;
    }
    m_machine.UpdateCurrentMicPosition(next);
}

// Previous, Exit and Cancel each stop the measurement under way before the screen is left, so the
// processor does not carry on without a screen to take its result.
bool RoomMeasurementFlow::AutoEQMeasuring_WizardPrevious()
{
    m_chain.cancelAutoEqMeasurement();
    return true;
}

bool RoomMeasurementFlow::AutoEQMeasuring_WizardExit()
{
    m_chain.cancelAutoEqMeasurement();
    return true;
}

bool RoomMeasurementFlow::AutoEQMeasuring_WizardCancel()
{
    m_chain.cancelAutoEqMeasurement();
    return true;
}

// Builds the list anew on each entry, because an earlier louder retry may have used up the room
// left for the test signal.
void RoomMeasurementFlow::fillAutoEqRetryChoices()
{
    std::vector<Kst::OxaString> choices{TryAgain};
    Kst::DeviceAbstraction* autoEq = m_chain.measuringDA("ViraRI", "da_AutoEq");
    // The raised gain must stay strictly below the limit. At -19 dB the retry would reach -16 and
    // is offered; at -18 dB it would reach -15 and is not.
    if (autoEq && autoEq->getParameterDoubleByName("p_ChirpGain", AutoEqOrigin) + 3 < LoudestRetryChirpGain)
        choices.push_back(TryLouder);
    choices.push_back(CancelRetry);
    m_context.fillChoiceList(WizardSvIds::WizardGenericEnumChoiceId, choices, "");
}

// Turns the chosen line into the wizard choice, which here answers whether to cancel: "No"
// measures again, "Yes" gives up. An unknown text is reported and leaves the choice as it was.
void RoomMeasurementFlow::applyAutoEqRetryChoice()
{
    const std::string text = m_context.choiceListText(WizardSvIds::WizardGenericEnumChoiceId);
    if (text == TryAgain) {
        m_context.setWizardChoice("No");
    } else if (text == TryLouder) {
        // Successive louder retries add up, for example -22, -19, -16 dB, since each starts from
        // the gain now set.
        if (Kst::DeviceAbstraction* autoEq = m_chain.measuringDA("ViraRI", "da_AutoEq"))
            autoEq->setParameterDoubleByName(
                "p_ChirpGain", autoEq->getParameterDoubleByName("p_ChirpGain", AutoEqOrigin) + 3, AutoEqOrigin);
        m_context.setWizardChoice("No");
    } else if (text == CancelRetry) {
        m_context.setWizardChoice("Yes");
    } else {
        m_context.reportFlowError("Error: AutoEq option not found.");
    }
}

// The no-microphone, clip and high-noise screens get only a title; they offer no retry list, and
// this flow has no Next handler for them.
void RoomMeasurementFlow::onEntry_AutoEQMeasuringNoMic()
{
    m_context.setTitleString(MeasuringChain::NoMicTitle);
}

void RoomMeasurementFlow::onEntry_AutoEQMeasuringClip()
{
    m_context.setTitleString(MeasuringChain::ClipTitle);
}

void RoomMeasurementFlow::onEntry_AutoEQMeasuringHighNoise()
{
    m_context.setTitleString(MeasuringChain::TooMuchNoiseTitle);
}

void RoomMeasurementFlow::onEntry_AutoEQMeasuringSignalNotHeard()
{
    m_context.setTitleString(MeasuringChain::SignalNotHeardTitle);
    fillAutoEqRetryChoices();
}

void RoomMeasurementFlow::onEntry_AutoEQMeasuringTooMuchNoise()
{
    m_context.setTitleString(MeasuringChain::HighNoiseTitle);
    fillAutoEqRetryChoices();
}

void RoomMeasurementFlow::onEntry_AutoEQMeasuringSignalNotEnough()
{
    m_context.setTitleString(MeasuringChain::SignalNotEnoughTitle);
    fillAutoEqRetryChoices();
}

bool RoomMeasurementFlow::AutoEQMeasuringSignalNotHeard_WizardNext()
{
    applyAutoEqRetryChoice();
    return true;
}

bool RoomMeasurementFlow::AutoEQMeasuringTooMuchNoise_WizardNext()
{
    applyAutoEqRetryChoice();
    return true;
}

bool RoomMeasurementFlow::AutoEQMeasuringSignalNotEnough_WizardNext()
{
    applyAutoEqRetryChoice();
    return true;
}

// Mutes the outputs that the prompt screen had opened for the measurement, as the calculation
// needs no sound.
void RoomMeasurementFlow::onEntry_AutoEQCalculation()
{
    m_chain.setListedOutputsMute(1);
    m_state.measurementElapsedMs = 0;
    // The doubled backslash puts a backslash and an n into the title, not a line break character.
    m_context.setTitleString("Calculating\\nAutoEQ...");
}

// Drives the calculation by the meter: 10 means ready, so the calculate command is sent; 11 means
// finished, so the results are read. The selected row must be valid.
bool RoomMeasurementFlow::AutoEQCalculation_WizardTimer(unsigned long elapsedms)
{
    MeasurementState& state = m_state;
    state.measurementElapsedMs += static_cast<std::uint32_t>(elapsedms);
    // Results are kept once per row; a new run of the row clears them first.
    if (state.autoEqResultReady[state.autoEqObjectIndex])
        return true;
    if (Kst::DeviceAbstraction* autoEq = m_chain.measuringDA("ViraRI", "da_AutoEq")) {
        const int code = MeasuringChain::meterCode(MeasuringChain::freshSensor(*autoEq, "p_ResultMeter"));
        if (code == 10) {
            autoEq->setParameterDoubleByName("p_AutoEqCommandInfo", AutoEqCalculateAutoEq, AutoEqOrigin);
        } else if (code == 11) {
            m_context.sleep(1000);
            readAutoEqResults(*autoEq);
            state.measurementElapsedMs = 0;
        }
    }
    // Even the tick that reads the results returns false; the next one finds the row ready and
    // returns true.
    return false;
}

// Copies the bands and both curves out of the processor into the selected row, so they remain
// after the next measurement has replaced the processor's values.
void RoomMeasurementFlow::readAutoEqResults(Kst::DeviceAbstraction& autoEq)
{
    MeasurementState& state = m_state;
    const int row = state.autoEqObjectIndex;
    for (int band = 0; band < MeasurementState::Bands; ++band) {
        state.autoEqBandFrequency[row][band] = MeasuringChain::freshSensor(autoEq, "p_Frequency", band);
        state.autoEqBandGain[row][band] = MeasuringChain::freshSensor(autoEq, "p_Gain", band);
        state.autoEqBandQ[row][band] = MeasuringChain::freshSensor(autoEq, "p_Q", band);
    }
    std::string& response = state.autoEqResponseText[row];
    std::string& target = state.autoEqTargetText[row];
    response.clear();
    target.clear();
    for (int point = 0; point < MeasurementCurve::Points; ++point) {
        response += MeasurementCurve::magnitudeText(
            static_cast<float>(MeasuringChain::freshSensor(autoEq, "p_RoomResponse", point)));
        target += MeasurementCurve::magnitudeText(
            static_cast<float>(MeasuringChain::freshSensor(autoEq, "p_TargetCurveShape", point)));
        // Values are separated by one space with none at the end: three points would give "a b c".
        if (point < MeasurementCurve::Points - 1) {
            response += ' ';
            target += ' ';
        }
    }
    // Set only after all values of the row are in place. A missing ViraRI object skips the display
    // below, not the stored result.
    state.autoEqResultReady[row] = true;
    if (Kst::OxaObject* measuring = m_chain.measuredObject("ViraRI")) {
        m_chain.setMeasuredText(*measuring, "Response", response);
        m_chain.setMeasuredText(*measuring, "Target", target);
    }
}

// Only the title is needed, since readAutoEqResults has already written the curves for display.
void RoomMeasurementFlow::onEntry_ShowAutoEQResults()
{
    m_context.setTitleString("ViraRI Results");
}

void RoomMeasurementFlow::onEntry_PromptAutoEqAnotherSystem()
{
    m_context.setWizardChoice("Yes");
    m_context.setTitleString("Run ViraRI for another system?");
}

// Clears the row's ready flag; otherwise the calculation timer would return true at once and show
// the previous run's results.
void RoomMeasurementFlow::onEntry_RunningAutoEQ()
{
    const int row = m_state.autoEqObjectIndex;
    // An index outside the table clears nothing, and the screen still starts.
    if (row >= 0 && row < MeasurementState::Rows)
        m_state.autoEqResultReady[static_cast<std::size_t>(row)] = false;
    m_state.measurementElapsedMs = 0;
    m_context.setTitleString("Running ViraRI...");
}

bool RoomMeasurementFlow::RunningAutoEQ_WizardTimer(unsigned long elapsedms)
{
    return m_chain.screenTimeOver(elapsedms);
}
