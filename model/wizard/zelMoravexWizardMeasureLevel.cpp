// Measurement flows: Zadiv Aradez, which measures the selected crossover's
// outputs against the first one and keeps a gain trim per output.

#include "wizard/zelMoravexWizard.h"

#include "abstractions/DeviceAbstraction.h"
#include "config/MoravexConfigBuilder.h"
#include "objects/VD.h"

#include <cmath>

namespace {

// These numbers are the values written to the DA parameter p_LevelAssistCommandInfo, so
// renumbering an entry changes what the DA is told. A measurement is started with
// LevelDoMeasurement, and LevelGetResult is sent when the result meter shows 7.
enum LevelCommand
{
    LevelNoCommand = 0,
    LevelDoMeasurement = 1,
    LevelGetResult = 2,
    LevelCancelMeasurement = 3,
    LevelRestartMeasurements = 4
};

// Index for the parameters that hold a single value. Curve parameters use the first index for the
// point number instead.
const Kst::DAParameterIndex LevelOrigin(0, 0);
// Column handed to MoravexConfigBuilder::itemAt. Its item is expected to be an array whose first
// two entries are the kind and type strings used to name an output.
constexpr int OutputCrossoverColumn = 8;

} // namespace

// Turns unequal cabinet counts into a sub gain in dB: 20 log10(main/sub) less 2 dB. For 2 mains
// and 1 sub that is 6.02 - 2 = 4.02 dB. Returns false for equal counts, and onEntry_GetReference
// then skips autoWireAutoEqMixer.
bool zelMoravexWizard::subLevelCompensation(int mainCabinets, int subCabinets, double& subGainDb)
{
    if (mainCabinets == subCabinets)
        return false;
    // Unequal pairs outside the three ratios below, such as 1 main and no sub, still return true
    // with 0 dB, so the mixer is wired without a sub correction.
    subGainDb = 0;
    if (mainCabinets == 3 && subCabinets == 2)
        subGainDb = -2 + 3.52;
    else if (mainCabinets == 3 && subCabinets == 1)
        subGainDb = -2 + 9.54;
    else if (mainCabinets == 2 && subCabinets == 1)
        subGainDb = -2 + 6.02;
    return true;
}

// Builds the display name of the output at the current step, so a title has to be set before
// advanceLevelAssistOutput moves on. Rows and outputs are counted from 0 in the measurement state
// and from 1 in the builder, hence the two + 1.
std::string zelMoravexWizard::measuredOutputName()
{
    const Json::Value builderConfig = loadedBuilderConfig();
    MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    const Json::Value& item = builder.itemAt(builderConfig, OutputCrossoverColumn, m_measurement.autoEqObjectIndex + 1);
    // A missing or non-array item gives null values, and the isString checks below turn those into
    // empty strings instead of letting the conversion throw.
    const Json::Value kind = item.isArray() ? item[0] : Json::Value();
    const Json::Value type = item.isArray() ? item[1] : Json::Value();
    const int step = m_measurement.levelAssistStep;
    return builder.crossoverOutputName(kind.isString() ? kind.asString() : std::string(),
                                       type.isString() ? type.asString() : std::string(),
                                       m_measurement.levelAssistOutputs[step] + 1);
}

// Leaves at most one of the selected crossover's outputs audible. Channels that are not in
// levelAssistOutputs keep their mute state. With unmuteCurrent false, or at the end of the list,
// all the listed outputs stay muted.
void zelMoravexWizard::soloMeasuredOutput(bool unmuteCurrent)
{
    Kst::OxaObject* zones = measuredObject("ZoneGains");
    if (!zones)
        return;
    const MeasurementState& state = m_measurement;
    // Muting comes first and the single unmute last, so the previous output and the next one are
    // not open together.
    for (int i = 0; i < listedOutputCount(); ++i)
        setMeasuredSv(*zones, std::string(channelPrefixes[outputChannel(state.levelAssistOutputs[i])]) + "Mute", 1);
    const int current = state.levelAssistOutputs[state.levelAssistStep];
    if (unmuteCurrent && current >= 0)
        setMeasuredSv(*zones, std::string(channelPrefixes[outputChannel(current)]) + "Mute", 0);
}

// Gives the frequency range to test for the current output, taken from its band's crossover
// filters. The full 40 to 12000 Hz range stands when the crossover object is missing or the list
// has ended.
void zelMoravexWizard::levelAssistBandLimits(float& low, float& high)
{
    low = 40;
    high = 12000;
    const MeasurementState& state = m_measurement;
    const int current = state.levelAssistOutputs[state.levelAssistStep];
    Kst::OxaObject* crossover = measuredObject(state.autoEqCrossoverName);
    if (!crossover || current < 0)
        return;
    // Band names are indexed by output number, not by step. For code 11211 the first step measures
    // output 1, so the limits come from the Band_2 SVs.
    const std::string& band = state.autoEqBandNames[current];
    low = static_cast<float>(measuredSv(*crossover, band + "_HPFrequency"));
    // A low-pass at 1500 Hz gives 1500, one at 20000 Hz is held to 12000.
    high = std::fmin(static_cast<float>(measuredSv(*crossover, band + "_LPFrequency")), 12000.0f);
}

// Starts a level pass on the first listed output, whose level becomes the reference for the
// others. It resets the step and the old trims, solos the output, sets up the DA and starts the
// measurement; GetReference_WizardTimer then polls for the answer.
void zelMoravexWizard::onEntry_GetReference()
{
    MeasurementState& state = m_measurement;
    state.levelAssistStep = 0;
    setWizardChoice("No");
    const int reference = state.levelAssistOutputs[0];
    UpdateLevelAssistOutput(reference < 0 ? eLevelAssistOutput::Done : static_cast<eLevelAssistOutput>(reference));
    setTitleString("Checking " + measuredOutputName() + " level...");
    // A new pass: only outputs settled in it count as done.
    for (int i = 0; i < listedOutputCount(); ++i) {
        // Trims of channels outside this crossover's list are not touched here, so
        // finishMeasurements can still write what an earlier pass settled for another crossover.
        // The range check guards the two arrays below.
        const int channel = outputChannel(state.levelAssistOutputs[i]);
        if (channel < MeasurementState::Rows) {
            state.levelAssistTrim[channel] = 0;
            state.levelAssistChannelDone[channel] = false;
        }
    }
    // Without a VD or a LevelAssist DA no measurement starts, and the timer ends the step as
    // SignalNotHeard once 25 s have passed.
    if (Kst::VD* vd = measuredVD()) {
        soloMeasuredOutput(true);
        float low = 40;
        float high = 12000;
        levelAssistBandLimits(low, high);
        Kst::DeviceAbstraction* levelAssist = measuringDA("LevelAssist", "da_LevelAssist");
        if (levelAssist) {
            levelAssist->setParameterDoubleByName("p_LowBoundaryFreq", low, LevelOrigin);
            levelAssist->setParameterDoubleByName("p_HighBoundaryFreq", high, LevelOrigin);
        }
        Kst::OxaObject& crossover = *vd->getObjectByName(state.autoEqCrossoverName, state.measurementRequester, true);
        const int mainCabinets = crossover.getAttributeValue<Kst::UByte>(32769);
        const int subCabinets = crossover.getAttributeValue<Kst::UByte>(32772);
        double subGainDb = 0;
        if (subLevelCompensation(mainCabinets, subCabinets, subGainDb))
            autoWireAutoEqMixer(subGainDb);
        // These values stay in use when the FindChirpGain DA is absent. Otherwise the gain and
        // signal level come from its meters, read before the reference level is worked out from
        // them.
        double chirpGain = -120;
        double signalLevel = -120;
        if (Kst::DeviceAbstraction* search = measuringDA("FindChirpGain", "da_FindChirpGain")) {
            chirpGain = freshSensor(*search, "p_GainMeter");
            signalLevel = freshSensor(*search, "p_SignalLevelMeter");
        }
        if (levelAssist) {
            // The reference level is the found signal level less the offset set for the output
            // count: at -20 with two outputs (offset 9) it becomes -29. The array is sent in
            // order, so LevelRestartMeasurements, its last entry, reaches the DA after the
            // settings.
            const std::pair<const char*, double> settings[] = {
                {"p_LowBoundaryFreq", low},
                {"p_HighBoundaryFreq", high},
                {"p_ChirpGain", chirpGain},
                {"p_ReferenceLevel", signalLevel - state.referenceLevelOffset},
                {"p_MicDetectThreshold", -80},
                {"p_MaxNoiseFloor", -25},
                {"p_SignalDetectSnr", 3},
                {"p_TargetSnr", 6},
                {"p_AcceptableNoiseFloorIncreaseDb", 6},
                {"p_LevelAssistCommandInfo", LevelRestartMeasurements}};
            for (const auto& setting : settings)
                levelAssist->setParameterDoubleByName(setting.first, setting.second, LevelOrigin);
            // The old result is cleared before the measurement starts, so it cannot be taken for
            // the answer to this one.
            SetLevelAssistResultValue(eLevelAssistResult::None);
            levelAssist->setParameterDoubleByName("p_LevelAssistCommandInfo", LevelDoMeasurement, LevelOrigin);
        }
    }
    // Starts the 25 s limit that levelAssistTimer checks.
    state.measurementElapsedMs = 0;
}

// Measures the output at the current step against the reference level the DA already holds, so
// GetReference must have completed in this pass. The other settings sent there, such as thresholds
// and chirp gain, are not sent again; just the band limits change per output.
void zelMoravexWizard::onEntry_MatchReference()
{
    MeasurementState& state = m_measurement;
    setWizardChoice("No");
    const int current = state.levelAssistOutputs[state.levelAssistStep];
    if (current < 0) {
        UpdateLevelAssistOutput(eLevelAssistOutput::Done);
        setTitleString("MatchReference Done");
    } else {
        UpdateLevelAssistOutput(static_cast<eLevelAssistOutput>(current));
        setTitleString("Checking " + measuredOutputName() + " level...");
    }
    if (measuredVD()) {
        // At the end of the list all listed outputs are muted and the range falls back to 40 to
        // 12000 Hz.
        soloMeasuredOutput(current >= 0);
        float low = 40;
        float high = 12000;
        levelAssistBandLimits(low, high);
        if (Kst::DeviceAbstraction* levelAssist = measuringDA("LevelAssist", "da_LevelAssist")) {
            levelAssist->setParameterDoubleByName("p_LowBoundaryFreq", low, LevelOrigin);
            levelAssist->setParameterDoubleByName("p_HighBoundaryFreq", high, LevelOrigin);
            // Passing through LevelNoCommand makes the later LevelDoMeasurement a change of value
            // even if that was also the last command sent.
            levelAssist->setParameterDoubleByName("p_LevelAssistCommandInfo", LevelNoCommand, LevelOrigin);
            SetLevelAssistResultValue(eLevelAssistResult::None);
            levelAssist->setParameterDoubleByName("p_LevelAssistCommandInfo", LevelDoMeasurement, LevelOrigin);
        }
    }
    state.measurementElapsedMs = 0;
}

// Marks the current output's channel as done, which is what lets finishMeasurements write its
// gain. Without storeTrim the trim stays at the 0 set by onEntry_GetReference, so the channel is
// later written as 0 dB. It works on the current step and must therefore run before
// advanceLevelAssistOutput.
void zelMoravexWizard::settleLevelAssistChannel(double trim, bool storeTrim)
{
    MeasurementState& state = m_measurement;
    const int current = state.levelAssistOutputs[state.levelAssistStep];
    // The end marker -1 is tested before outputChannel is called, and a channel outside the arrays
    // is dropped without being marked.
    const int channel = current < 0 ? -1 : outputChannel(current);
    if (channel < 0 || channel >= MeasurementState::Rows)
        return;
    if (storeTrim)
        state.levelAssistTrim[channel] = trim;
    state.levelAssistChannelDone[channel] = true;
}

// Shared poll for both passes. False keeps waiting, true ends the step, with the outcome left in
// the level assist result and, for a settled output, in its channel's trim and done flag. The
// reference flag picks the waiting flag and the tolerance applied to the adjust amount.
bool zelMoravexWizard::levelAssistTimer(unsigned long elapsedms, bool reference)
{
    MeasurementState& state = m_measurement;
    if (!measurementWaitOver(elapsedms, reference ? state.getReferenceWaiting : state.matchReferenceWaiting))
        return false;
    if (Kst::DeviceAbstraction* da = measuringDA("LevelAssist", "da_LevelAssist")) {
        const double result = freshSensor(*da, "p_ResultMeter");
        // A zero meter means no answer yet, and control falls through to the time limit below. The
        // same happens when the DA is absent.
        if (result != 0) {
            // Blocks the caller for a second before the code is acted on; the adjust and signal
            // meters are read after this pause.
            sleepMeasurement(1000);
            const int code = meterCode(result);
            // Codes 1 to 6 are cast straight to eLevelAssistResult, so that enum's values have to
            // stay aligned with the DA's codes.
            if (code >= 1 && code <= 6) {
                SetLevelAssistResultValue(static_cast<eLevelAssistResult>(code));
                return true;
            }
            // Code 7 calls for a second round: the result is requested, and the waiting flag keeps
            // the next ticks from reading the meter until more than 200 ms have gone by. The clock
            // restarts here and again when that wait ends, so the request gets a fresh 25 s.
            if (code == 7) {
                SetLevelAssistResultValue(eLevelAssistResult::None);
                da->setParameterDoubleByName("p_LevelAssistCommandInfo", LevelGetResult, LevelOrigin);
                state.measurementElapsedMs = 0;
                (reference ? state.getReferenceWaiting : state.matchReferenceWaiting) = true;
                return false;
            }
            // Past this point the code is 8, the one case where the adjust amount is read. A NaN
            // or out-of-range meter arrives here as -1 and ends the step.
            if (code != 8)
                return true;
            const double adjust = freshSensor(*da, "p_AdjustAmountMeter");
            if (reference) {
                // Too loud or too quiet alike: the reference must be within 1 dB.
                if (std::fabs(adjust) > 1.0) {
                    SetLevelAssistResultValue(eLevelAssistResult::MakeManualAdjustment);
                    return true;
                }
                // The level just measured replaces the computed reference, so the other outputs
                // are matched to what the microphone really picked up from the first one.
                da->setParameterDoubleByName("p_ReferenceLevel", freshSensor(*da, "p_SignalLevelMeter"), LevelOrigin);
                SetLevelAssistResultValue(eLevelAssistResult::ReadyForNextMeasurement);
                settleLevelAssistChannel(0, false);
                advanceLevelAssistOutput();
                return true;
            }
            // A stored 0 means automatic trim. The output is then accepted below 3 dB and the
            // difference kept as its trim: 2.4 is stored, 3.0 asks for a manual adjustment. With
            // automatic trim off the difference must be under 1 dB and no trim is stored.
            const bool autoTrim = getSvValue<Kst::ULong>(LevelAssistAutoTrimId, Kst::InternalAddress()) == 0;
            if (autoTrim && std::fabs(adjust) < 3) {
                if (measuredObject("OutputGains")) {
                    settleLevelAssistChannel(adjust, true);
                    SetLevelAssistResultValue(eLevelAssistResult::ReadyForNextMeasurement);
                }
                advanceLevelAssistOutput();
            } else if (!autoTrim && std::fabs(adjust) < 1) {
                settleLevelAssistChannel(0, false);
                advanceLevelAssistOutput();
            } else {
                SetLevelAssistResultValue(eLevelAssistResult::MakeManualAdjustment);
            }
            return true;
        }
    }
    if (state.measurementElapsedMs > 25000) {
        state.measurementElapsedMs = 0;
        // No answer in time is an error, except when nothing is left to measure.
        if (reference || GetLevelAssistOutputValue() != eLevelAssistOutput::Done)
            SetLevelAssistResultValue(eLevelAssistResult::SignalNotHeard);
        return true;
    }
    return false;
}

bool zelMoravexWizard::GetReference_WizardTimer(unsigned long elapsedms)
{
    return levelAssistTimer(elapsedms, true);
}

bool zelMoravexWizard::MatchReference_WizardTimer(unsigned long elapsedms)
{
    return levelAssistTimer(elapsedms, false);
}

// Moves to the next listed output, and reports Done when the next entry is -1. At the last array
// slot the step is not raised, so levelAssistOutputs[levelAssistStep] remains a valid access for
// the callers.
void zelMoravexWizard::advanceLevelAssistOutput()
{
    MeasurementState& state = m_measurement;
    if (state.levelAssistStep < MeasurementState::Rows - 1) {
        ++state.levelAssistStep;
        if (state.levelAssistOutputs[state.levelAssistStep] == -1)
            UpdateLevelAssistOutput(eLevelAssistOutput::Done);
    } else {
        UpdateLevelAssistOutput(eLevelAssistOutput::Done);
    }
}

// Common handler for leaving either pass by Previous, Exit or Cancel. It returns true even when
// the DA is gone, because there is then nothing to cancel.
bool zelMoravexWizard::cancelLevelAssistMeasurement()
{
    if (Kst::DeviceAbstraction* da = measuringDA("LevelAssist", "da_LevelAssist"))
        da->setParameterDoubleByName("p_LevelAssistCommandInfo", LevelCancelMeasurement, LevelOrigin);
    return true;
}

bool zelMoravexWizard::GetReference_WizardPrevious()
{
    return cancelLevelAssistMeasurement();
}

bool zelMoravexWizard::GetReference_WizardExit()
{
    return cancelLevelAssistMeasurement();
}

bool zelMoravexWizard::GetReference_WizardCancel()
{
    return cancelLevelAssistMeasurement();
}

bool zelMoravexWizard::MatchReference_WizardPrevious()
{
    return cancelLevelAssistMeasurement();
}

bool zelMoravexWizard::MatchReference_WizardExit()
{
    return cancelLevelAssistMeasurement();
}

bool zelMoravexWizard::MatchReference_WizardCancel()
{
    return cancelLevelAssistMeasurement();
}

void zelMoravexWizard::onEntry_GetReferenceAdjust()
{
    setTitleString("Adjust your  " + measuredOutputName() + " amp level.");
}

void zelMoravexWizard::onEntry_MatchReferenceAdjust()
{
    setTitleString("Adjust your " + measuredOutputName() + " amp level.");
}

// Skipping advances without calling settleLevelAssistChannel, so the done flag stays false and
// finishMeasurements leaves that channel's gain alone. With another answer the step is unchanged,
// and the next onEntry_MatchReference measures the same output again.
bool zelMoravexWizard::MatchReferenceAdjust_WizardNext()
{
    // Yes skips this output; its gain stays as the user set it.
    if (GetChoiceValue() == eChoice::Yes)
        advanceLevelAssistOutput();
    return true;
}

// The warning screens take the same skip or retry answer as the adjust screen.
bool zelMoravexWizard::MatchReferenceSignalNotEnough_WizardNext()
{
    return MatchReferenceAdjust_WizardNext();
}

bool zelMoravexWizard::MatchReferenceHighNoise_WizardNext()
{
    return MatchReferenceAdjust_WizardNext();
}

// Ends the level pass with the listed outputs muted and restarts the clock for the short closing
// screen.
void zelMoravexWizard::onEntry_LevelAssistComplete()
{
    setTitleString("Zadiv Aradez complete...");
    setListedOutputsMute(1);
    m_measurement.measurementElapsedMs = 0;
}

bool zelMoravexWizard::LevelAssistComplete_WizardTimer(unsigned long elapsedms)
{
    m_measurement.measurementElapsedMs += static_cast<std::uint32_t>(elapsedms);
    // The limit is exclusive: with 250 ms ticks the screen stays at 1000 and leaves on the fifth
    // tick, at 1250.
    if (m_measurement.measurementElapsedMs <= 1000)
        return false;
    m_measurement.measurementElapsedMs = 0;
    return true;
}

void zelMoravexWizard::onEntry_GetReferenceNoMic()
{
    setTitleString("No RTA mic detected.\\nCheck connection.");
}

void zelMoravexWizard::onEntry_GetReferenceClip()
{
    setTitleString("RTA Mic Input clip detected.");
}

void zelMoravexWizard::onEntry_GetReferenceSignalNotHeard()
{
    setTitleString("Test signal not detected.");
}

void zelMoravexWizard::onEntry_GetReferenceHighNoise()
{
    setTitleString("Background noise level has increased too much.");
}

void zelMoravexWizard::onEntry_GetReferenceTooMuchNoise()
{
    setTitleString("Environment too noisy.");
}

void zelMoravexWizard::onEntry_GetReferenceSignalNotEnough()
{
    setTitleString("Test signal level too low.");
}

// This and the following MatchReference error screens reuse the GetReference ones, so a wording
// change there shows in both passes.
void zelMoravexWizard::onEntry_MatchReferenceNoMic()
{
    onEntry_GetReferenceNoMic();
}

void zelMoravexWizard::onEntry_MatchReferenceClip()
{
    onEntry_GetReferenceClip();
}

void zelMoravexWizard::onEntry_MatchReferenceSignalNotHeard()
{
    onEntry_GetReferenceSignalNotHeard();
}

void zelMoravexWizard::onEntry_MatchReferenceHighNoise()
{
    onEntry_GetReferenceHighNoise();
}

void zelMoravexWizard::onEntry_MatchReferenceTooMuchNoise()
{
    onEntry_GetReferenceTooMuchNoise();
}

void zelMoravexWizard::onEntry_MatchReferenceSignalNotEnough()
{
    onEntry_GetReferenceSignalNotEnough();
}
