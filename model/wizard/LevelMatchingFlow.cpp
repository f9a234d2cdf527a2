// The test-tone search and the level matching (Zadiv Aradez): the test
// tone's level is searched for first, then the selected crossover's outputs
// are measured against the first one, each keeping a gain trim.

#include "wizard/LevelMatchingFlow.h"

#include "abstractions/DeviceAbstraction.h"
#include "config/BuilderItems.h"
#include "config/MoravexConfigBuilder.h"
#include "objects/VD.h"
#include "wizard/CrossoverAttributes.h"
#include "wizard/MeasuringChain.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardSvIds.h"

#include <cmath>
#include <fstream>

namespace {

// Values written to p_FindChirpGainCommandInfo. Entering the search sends the restart and then the
// measurement; the timer asks for the result once the meter says that it can be fetched.
enum ChirpCommand
{
    ChirpDoMeasurement = 1,
    ChirpGetResult = 2,
    ChirpRestart = 4
};

// Values written to p_LevelAssistCommandInfo. The restart is sent only when the reference is
// measured, as it belongs to the start of a pass; later outputs begin with LevelNoCommand.
enum LevelCommand
{
    LevelNoCommand = 0,
    LevelDoMeasurement = 1,
    LevelGetResult = 2,
    LevelRestartMeasurements = 4
};

// Every measuring object's parameters sit at index (0, 0).
const Kst::DAParameterIndex Origin(0, 0);

} // namespace

LevelMatchingFlow::LevelMatchingFlow(WizardContext& context, MeasuringChain& chain)
    : m_context(context)
    , m_machine(context.machine())
    , m_chain(chain)
    , m_state(chain.state())
{
}

// Copies the machine's value into the SV under the same number and accepts every value.
bool LevelMatchingFlow::update_LevelAssistOutput(Machine::eLevelAssistOutput value)
{
    m_context.setNumber(WizardSvIds::LevelAssistOutputId, static_cast<Kst::ULong>(value));
    return true;
}

void LevelMatchingFlow::onEntry_MicPosition1()
{
    m_context.setTitleString("Connect RTA mic and place it as shown.");
    // The mic is moved on this screen, so a search must not go on meanwhile.
    m_chain.cancelChirpGainMeasurement();
}

bool LevelMatchingFlow::MicPosition1_WizardNext()
{
    // 0 unmutes and 1 mutes; the outputs have to be open before the tone is searched for.
    m_chain.setListedOutputsMute(0);
    return true;
}

void LevelMatchingFlow::onEntry_SetChirpLevel()
{
    MeasurementState& state = m_state;
    m_context.setTitleString("Setting test tone level...");
    // Wired without sub compensation here. onEntry_GetReference wires the mixer again when the
    // cabinet counts call for it.
    m_chain.autoWireAutoEqMixer(0.0);
    m_context.setWizardChoice("No");
    if (Kst::VD* vd = m_chain.measuredVD()) {
        const int listed = m_chain.listedOutputCount();
        if (Kst::OxaObject* zones = m_chain.measuredObject("ZoneGains")) {
            Kst::OxaObject& gains = *vd->getObjectByName("OutputGains", state.measurementRequester, true);
            for (int i = 0; i < listed; ++i) {
                // The list holds outputs of the crossover. outputChannel turns each into a
                // processor channel, whose prefix leads the names of its SVs.
                const std::string prefix =
                    MeasuringChain::channelPrefixes[m_chain.outputChannel(state.levelAssistOutputs[i])];
                m_chain.setMeasuredSv(*zones, prefix + "Mute", 0);
                m_chain.setMeasuredSv(gains, prefix + "Gain", 0);
            }
        }
        // The whole measuring band stands unless a crossover is found whose listed outputs narrow
        // it.
        float low = MeasuringChain::LowestBandHz;
        float high = MeasuringChain::HighestBandHz;
        if (Kst::OxaObject* crossover = m_chain.measuredObject(state.autoEqCrossoverName))
            m_chain.listedBandLimits(*crossover, low, high);
        if (Kst::DeviceAbstraction* da = m_chain.measuringDA("FindChirpGain", "da_FindChirpGain")) {
            // The table is written in order, so the restart comes after all parameters. From the
            // start gain of -51, six increments of 6 end exactly on the maximum of -15.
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
                da->setParameterDoubleByName(setting.first, setting.second, Origin);
            // The old result is cleared before the measurement starts, so the machine cannot act
            // on the one from an earlier search.
            m_machine.SetFindChirpGainResultValue(Machine::eFindChirpGainResult::None);
            da->setParameterDoubleByName("p_FindChirpGainCommandInfo", ChirpDoMeasurement, Origin);
        }
    }
    // Reset even when no measuring object was found; the timer then runs to its limit and reports
    // an error.
    state.measurementElapsedMs = 0;
    writeDebugHeader();
}

void LevelMatchingFlow::writeDebugHeader()
{
    // An empty path turns the debug output off. Otherwise the file is emptied for each new search,
    // and one that cannot be opened is skipped silently.
    if (m_state.debugFilePath.empty())
        return;
    std::ofstream file(m_state.debugFilePath, std::ios::trunc);
    if (file)
        file << "Debug Output from ViraRI Wizard\n\n";
}

bool LevelMatchingFlow::SetChirpLevel_WizardTimer(unsigned long elapsedms)
{
    MeasurementState& state = m_state;
    // False means that the wait goes on; nothing is read from the meter before it is over.
    if (!m_chain.measurementWaitOver(elapsedms, state.setChirpLevelWaiting))
        return false;
    if (Kst::DeviceAbstraction* da = m_chain.measuringDA("FindChirpGain", "da_FindChirpGain")) {
        da->requestSensorReadById(da->getParameterId("p_ResultMeter"), Origin);
        const double result = da->getParameterDoubleByName("p_ResultMeter", Origin);
        // Zero means no answer yet and falls through to the time limit. NaN differs from
        // everything, itself included, and so counts as an answer.
        if (result != 0 || result != result) {
            m_context.sleep(750);
            const int code = MeasuringChain::meterCode(result);
            // These codes are cast straight to the machine's enum, so its values must keep the
            // meter's numbering.
            if (code >= 1 && code <= 6) {
                m_machine.SetFindChirpGainResultValue(static_cast<Machine::eFindChirpGainResult>(code));
                return true;
            }
            // Neither code is final: 7 has the result fetched and 8 starts another measurement.
            // The time count begins again, so each round gets the full answer limit.
            if (code == 7 || code == 8) {
                m_machine.SetFindChirpGainResultValue(Machine::eFindChirpGainResult::None);
                da->setParameterDoubleByName("p_FindChirpGainCommandInfo",
                                             code == 7 ? ChirpGetResult : ChirpDoMeasurement, Origin);
                state.measurementElapsedMs = 0;
                state.setChirpLevelWaiting = true;
                return false;
            }
            // Set by name, because the meter's 9 lies outside the range that is cast above.
            if (code == 9)
                m_machine.SetFindChirpGainResultValue(Machine::eFindChirpGainResult::ChirpGainFound);
            return true;
        }
    }
    // Also reached when the measuring object does not exist, so the screen cannot wait forever.
    if (state.measurementElapsedMs > MeasuringChain::AnswerLimitMs) {
        state.measurementElapsedMs = 0;
        // No answer in time is an error, not a level found.
        m_machine.SetFindChirpGainResultValue(Machine::eFindChirpGainResult::SignalNotDetected);
        return true;
    }
    return false;
}

// Previous, Exit and Cancel all stop the search, since the measuring object would otherwise go on
// after the screen is left.
bool LevelMatchingFlow::SetChirpLevel_WizardPrevious()
{
    m_chain.cancelChirpGainMeasurement();
    return true;
}

bool LevelMatchingFlow::SetChirpLevel_WizardExit()
{
    m_chain.cancelChirpGainMeasurement();
    return true;
}

bool LevelMatchingFlow::SetChirpLevel_WizardCancel()
{
    m_chain.cancelChirpGainMeasurement();
    return true;
}

void LevelMatchingFlow::onEntry_SetChirpLevelNoMic()
{
    m_context.setTitleString(MeasuringChain::NoMicTitle);
}

void LevelMatchingFlow::onEntry_SetChirpLevelClip()
{
    m_context.setTitleString(MeasuringChain::ClipTitle);
}

void LevelMatchingFlow::onEntry_SetChirpLevelSignalNotHeard()
{
    m_context.setTitleString("Signal level at RTA Mic too low or too much background noise.");
}

void LevelMatchingFlow::onEntry_SetChirpLevelSignalNotEnough()
{
    m_context.setTitleString("Signal level at RTA Mic too low or too much background noise.");
}

void LevelMatchingFlow::onEntry_SetChirpLevelSignalAcceptable()
{
    // The title holds a backslash and an n as two characters, not a newline character.
    m_context.setTitleString("Test signal too quiet, or \\ntoo much background noise.");
}

void LevelMatchingFlow::onEntry_SetChirpLevelTooMuchNoise()
{
    m_context.setTitleString(MeasuringChain::TooMuchNoiseTitle);
}

// Returns false for equal counts and leaves subGainDb alone. The added figures are 20 log10 of the
// cabinet ratio, 3.52 dB for 3 to 2, 9.54 dB for 3 to 1 and 6.02 dB for 2 to 1, each lowered by 2
// dB: 3 to 2 gives 1.52 dB. Other unequal counts, such as 1 to 2, return true with 0 dB.
bool LevelMatchingFlow::subLevelCompensation(int mainCabinets, int subCabinets, double& subGainDb)
{
    if (mainCabinets == subCabinets)
        return false;
    subGainDb = 0;
    if (mainCabinets == 3 && subCabinets == 2)
        subGainDb = -2 + 3.52;
    else if (mainCabinets == 3 && subCabinets == 1)
        subGainDb = -2 + 9.54;
    else if (mainCabinets == 2 && subCabinets == 1)
        subGainDb = -2 + 6.02;
    return true;
}

// Looks the crossover up in the loaded builder configuration and lets the builder name the output
// at the current step. Both numbers are shifted by one: object index 0 and output 0 ask for row 1
// and output 1.
std::string LevelMatchingFlow::measuredOutputName()
{
    const Json::Value builderConfig = m_context.config().loadedBuilderConfig();
    MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    const Json::Value& item =
        builder.itemAt(builderConfig, BuilderItems::kCrossoverColumn, m_state.autoEqObjectIndex + 1);
    // An item that is no array, or holds no strings, ends up as empty strings, so the builder is
    // still asked for a name.
    const Json::Value kind = item.isArray() ? item[0] : Json::Value();
    const Json::Value type = item.isArray() ? item[1] : Json::Value();
    const int step = m_state.levelAssistStep;
    return builder.crossoverOutputName(kind.isString() ? kind.asString() : std::string(),
                                       type.isString() ? type.asString() : std::string(),
                                       m_state.levelAssistOutputs[step] + 1);
}

void LevelMatchingFlow::soloMeasuredOutput(bool unmuteCurrent)
{
    Kst::OxaObject* zones = m_chain.measuredObject("ZoneGains");
    if (!zones)
        return;
    const MeasurementState& state = m_state;
    // All listed outputs are muted before one is opened, so the output measured last cannot sound
    // together with the next.
    for (int i = 0; i < m_chain.listedOutputCount(); ++i)
        m_chain.setMeasuredSv(
            *zones,
            std::string(MeasuringChain::channelPrefixes[m_chain.outputChannel(state.levelAssistOutputs[i])]) + "Mute",
            1);
    // An entry of -1 ends the list; nothing is opened then and all listed outputs stay muted.
    const int current = state.levelAssistOutputs[state.levelAssistStep];
    if (unmuteCurrent && current >= 0)
        m_chain.setMeasuredSv(*zones,
                              std::string(MeasuringChain::channelPrefixes[m_chain.outputChannel(current)]) + "Mute", 0);
}

void LevelMatchingFlow::levelAssistBandLimits(float& low, float& high)
{
    // The full band is set first, so both limits are valid even when the function returns early.
    low = MeasuringChain::LowestBandHz;
    high = MeasuringChain::HighestBandHz;
    const MeasurementState& state = m_state;
    const int current = state.levelAssistOutputs[state.levelAssistStep];
    Kst::OxaObject* crossover = m_chain.measuredObject(state.autoEqCrossoverName);
    if (!crossover || current < 0)
        return;
    const std::string& band = state.autoEqBandNames[current];
    low = static_cast<float>(m_chain.measuredSv(*crossover, band + "_HPFrequency"));
    // Only the upper limit is capped: a low-pass set above HighestBandHz is cut to it, while the
    // high-pass frequency is taken as read.
    high = std::fmin(static_cast<float>(m_chain.measuredSv(*crossover, band + "_LPFrequency")),
                     MeasuringChain::HighestBandHz);
}

void LevelMatchingFlow::onEntry_GetReference()
{
    MeasurementState& state = m_state;
    // The step has to be 0 before the name, the solo and the band limits are worked out, because
    // all of them read it.
    state.levelAssistStep = 0;
    m_context.setWizardChoice("No");
    const int reference = state.levelAssistOutputs[0];
    m_machine.UpdateLevelAssistOutput(reference < 0 ? Machine::eLevelAssistOutput::Done
                                                    : static_cast<Machine::eLevelAssistOutput>(reference));
    m_context.setTitleString("Checking " + measuredOutputName() + " level...");
    // A new pass: only outputs settled in it count as done.
    for (int i = 0; i < m_chain.listedOutputCount(); ++i) {
        const int channel = m_chain.outputChannel(state.levelAssistOutputs[i]);
        // The trim and done arrays have Rows entries, so a channel beyond them is not tracked.
        if (channel < MeasurementState::Rows) {
            state.levelAssistTrim[channel] = 0;
            state.levelAssistChannelDone[channel] = false;
        }
    }
    if (Kst::VD* vd = m_chain.measuredVD()) {
        soloMeasuredOutput(true);
        float low = MeasuringChain::LowestBandHz;
        float high = MeasuringChain::HighestBandHz;
        levelAssistBandLimits(low, high);
        Kst::DeviceAbstraction* levelAssist = m_chain.measuringDA("LevelAssist", "da_LevelAssist");
        if (levelAssist) {
            levelAssist->setParameterDoubleByName("p_LowBoundaryFreq", low, Origin);
            levelAssist->setParameterDoubleByName("p_HighBoundaryFreq", high, Origin);
        }
        Kst::OxaObject& crossover = *vd->getObjectByName(state.autoEqCrossoverName, state.measurementRequester, true);
        // The crossover's cabinet counts decide on the sub gain. With equal counts the mixer is
        // not wired again and keeps its present gain.
        const int mainCabinets = CrossoverAttributes::mainCabinets(crossover);
        const int subCabinets = CrossoverAttributes::subCabinets(crossover);
        double subGainDb = 0;
        if (subLevelCompensation(mainCabinets, subCabinets, subGainDb))
            m_chain.autoWireAutoEqMixer(subGainDb);
        // These values stand when the search object is missing.
        double chirpGain = -120;
        double signalLevel = -120;
        if (Kst::DeviceAbstraction* search = m_chain.measuringDA("FindChirpGain", "da_FindChirpGain")) {
            // The gain and the signal level come from the tone search, so the level matching goes
            // on with the tone that was found there.
            chirpGain = MeasuringChain::freshSensor(*search, "p_GainMeter");
            signalLevel = MeasuringChain::freshSensor(*search, "p_SignalLevelMeter");
        }
        if (levelAssist) {
            // The reference starts as the searched signal level less the offset: a level of -40
            // with an offset of 6 gives -46. The restart is last again, after its parameters.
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
                levelAssist->setParameterDoubleByName(setting.first, setting.second, Origin);
            m_machine.SetLevelAssistResultValue(Machine::eLevelAssistResult::None);
            levelAssist->setParameterDoubleByName("p_LevelAssistCommandInfo", LevelDoMeasurement, Origin);
        }
    }
    state.measurementElapsedMs = 0;
}

void LevelMatchingFlow::onEntry_MatchReference()
{
    MeasurementState& state = m_state;
    m_context.setWizardChoice("No");
    // The step was moved on by the timer or by a skip, so this entry serves each further output in
    // turn.
    const int current = state.levelAssistOutputs[state.levelAssistStep];
    if (current < 0) {
        m_machine.UpdateLevelAssistOutput(Machine::eLevelAssistOutput::Done);
        m_context.setTitleString("MatchReference Done");
    } else {
        m_machine.UpdateLevelAssistOutput(static_cast<Machine::eLevelAssistOutput>(current));
        m_context.setTitleString("Checking " + measuredOutputName() + " level...");
    }
    if (m_chain.measuredVD()) {
        soloMeasuredOutput(current >= 0);
        float low = MeasuringChain::LowestBandHz;
        float high = MeasuringChain::HighestBandHz;
        levelAssistBandLimits(low, high);
        if (Kst::DeviceAbstraction* levelAssist = m_chain.measuringDA("LevelAssist", "da_LevelAssist")) {
            levelAssist->setParameterDoubleByName("p_LowBoundaryFreq", low, Origin);
            levelAssist->setParameterDoubleByName("p_HighBoundaryFreq", high, Origin);
            // No restart is sent and p_ReferenceLevel is not written, so the output is compared
            // with the level that the reference measurement stored.
            levelAssist->setParameterDoubleByName("p_LevelAssistCommandInfo", LevelNoCommand, Origin);
            m_machine.SetLevelAssistResultValue(Machine::eLevelAssistResult::None);
            levelAssist->setParameterDoubleByName("p_LevelAssistCommandInfo", LevelDoMeasurement, Origin);
        }
    }
    state.measurementElapsedMs = 0;
}

// Marks the channel at the current step as done. It has to run before advanceLevelAssistOutput,
// which moves that step. With storeTrim false the trim stays at the 0 that onEntry_GetReference
// gave it.
void LevelMatchingFlow::settleLevelAssistChannel(double trim, bool storeTrim)
{
    MeasurementState& state = m_state;
    const int current = state.levelAssistOutputs[state.levelAssistStep];
    const int channel = current < 0 ? -1 : m_chain.outputChannel(current);
    // The end of the list and channels beyond the arrays are skipped here, so callers need not
    // check.
    if (channel < 0 || channel >= MeasurementState::Rows)
        return;
    if (storeTrim)
        state.levelAssistTrim[channel] = trim;
    state.levelAssistChannelDone[channel] = true;
}

// Serves both measuring screens. The reference flag selects the waiting flag, the tolerance and
// whether a trim may be stored; the handling of the meter is the same.
bool LevelMatchingFlow::levelAssistTimer(unsigned long elapsedms, bool reference)
{
    MeasurementState& state = m_state;
    if (!m_chain.measurementWaitOver(elapsedms, reference ? state.getReferenceWaiting : state.matchReferenceWaiting))
        return false;
    if (Kst::DeviceAbstraction* da = m_chain.measuringDA("LevelAssist", "da_LevelAssist")) {
        const double result = MeasuringChain::freshSensor(*da, "p_ResultMeter");
        // Zero is no answer yet and leads on to the time limit.
        if (result != 0) {
            m_context.sleep(1000);
            const int code = MeasuringChain::meterCode(result);
            // Cast directly as in the tone search, so this enum too must follow the meter's codes.
            if (code >= 1 && code <= 6) {
                m_machine.SetLevelAssistResultValue(static_cast<Machine::eLevelAssistResult>(code));
                return true;
            }
            // The measurement is finished but not yet fetched. After the request the waiting
            // starts afresh, and the final answer is expected as 8.
            if (code == 7) {
                m_machine.SetLevelAssistResultValue(Machine::eLevelAssistResult::None);
                da->setParameterDoubleByName("p_LevelAssistCommandInfo", LevelGetResult, Origin);
                state.measurementElapsedMs = 0;
                (reference ? state.getReferenceWaiting : state.matchReferenceWaiting) = true;
                return false;
            }
            // The adjust amount is read for code 8 only.
            if (code != 8)
                return true;
            const double adjust = MeasuringChain::freshSensor(*da, "p_AdjustAmountMeter");
            if (reference) {
                // Too loud or too quiet alike: the reference must be within 1 dB.
                if (std::fabs(adjust) > 1.0) {
                    m_machine.SetLevelAssistResultValue(Machine::eLevelAssistResult::MakeManualAdjustment);
                    return true;
                }
                // The level just measured becomes the target for the other outputs, so the
                // remaining deviation of up to 1 dB is not carried over to them.
                da->setParameterDoubleByName("p_ReferenceLevel", MeasuringChain::freshSensor(*da, "p_SignalLevelMeter"),
                                             Origin);
                m_machine.SetLevelAssistResultValue(Machine::eLevelAssistResult::ReadyForNextMeasurement);
                // Settled first, as the next call moves to another output.
                settleLevelAssistChannel(0, false);
                advanceLevelAssistOutput();
                return true;
            }
            // Zero in this SV means that automatic trimming is on.
            const bool autoTrim = m_context.number(WizardSvIds::LevelAssistAutoTrimId) == 0;
            // An adjust amount of 2.5 dB is kept as the trim when trimming is automatic, but calls
            // for a manual adjustment when it is not. At exactly 3 dB both ways ask the user.
            if (autoTrim && std::fabs(adjust) < 3) {
                if (m_chain.measuredObject("OutputGains")) {
                    settleLevelAssistChannel(adjust, true);
                    m_machine.SetLevelAssistResultValue(Machine::eLevelAssistResult::ReadyForNextMeasurement);
                }
                advanceLevelAssistOutput();
            } else if (!autoTrim && std::fabs(adjust) < 1) {
                // Below 1 dB the output counts as matched without any trim.
                settleLevelAssistChannel(0, false);
                advanceLevelAssistOutput();
            } else {
                m_machine.SetLevelAssistResultValue(Machine::eLevelAssistResult::MakeManualAdjustment);
            }
            return true;
        }
    }
    // The count is cleared, so the next wait does not start beyond the limit.
    if (state.measurementElapsedMs > MeasuringChain::AnswerLimitMs) {
        state.measurementElapsedMs = 0;
        // No answer in time is an error, except when nothing is left to measure.
        if (reference || m_machine.GetLevelAssistOutputValue() != Machine::eLevelAssistOutput::Done)
            m_machine.SetLevelAssistResultValue(Machine::eLevelAssistResult::SignalNotHeard);
        return true;
    }
    return false;
}

bool LevelMatchingFlow::GetReference_WizardTimer(unsigned long elapsedms)
{
    return levelAssistTimer(elapsedms, true);
}

bool LevelMatchingFlow::MatchReference_WizardTimer(unsigned long elapsedms)
{
    return levelAssistTimer(elapsedms, false);
}

// Moves to the next listed output and reports Done at the first -1 or after the last row. With the
// list 0, 1, -1, a call at step 1 goes to step 2 and reports Done. At the last row the step stays
// put, so it remains a valid index.
void LevelMatchingFlow::advanceLevelAssistOutput()
{
    MeasurementState& state = m_state;
    if (state.levelAssistStep < MeasurementState::Rows - 1) {
        ++state.levelAssistStep;
        if (state.levelAssistOutputs[state.levelAssistStep] == -1)
            m_machine.UpdateLevelAssistOutput(Machine::eLevelAssistOutput::Done);
    } else {
        m_machine.UpdateLevelAssistOutput(Machine::eLevelAssistOutput::Done);
    }
}

// Each way off a measuring screen by Previous, Exit or Cancel stops the measurement, for the
// reference and the other outputs alike.
bool LevelMatchingFlow::GetReference_WizardPrevious()
{
    m_chain.cancelLevelAssistMeasurement();
    return true;
}

bool LevelMatchingFlow::GetReference_WizardExit()
{
    m_chain.cancelLevelAssistMeasurement();
    return true;
}

bool LevelMatchingFlow::GetReference_WizardCancel()
{
    m_chain.cancelLevelAssistMeasurement();
    return true;
}

bool LevelMatchingFlow::MatchReference_WizardPrevious()
{
    m_chain.cancelLevelAssistMeasurement();
    return true;
}

bool LevelMatchingFlow::MatchReference_WizardExit()
{
    m_chain.cancelLevelAssistMeasurement();
    return true;
}

bool LevelMatchingFlow::MatchReference_WizardCancel()
{
    m_chain.cancelLevelAssistMeasurement();
    return true;
}

void LevelMatchingFlow::onEntry_GetReferenceAdjust()
{
    m_context.setTitleString("Adjust your  " + measuredOutputName() + " amp level.");
}

void LevelMatchingFlow::onEntry_MatchReferenceAdjust()
{
    m_context.setTitleString("Adjust your " + measuredOutputName() + " amp level.");
}

// Any choice but Yes leaves the step unchanged, so the next measurement takes the same output
// again.
bool LevelMatchingFlow::MatchReferenceAdjust_WizardNext()
{
    // Yes skips this output; its gain stays as the user set it.
    if (m_machine.GetChoiceValue() == Machine::eChoice::Yes)
        advanceLevelAssistOutput();
    return true;
}

// Yes skips the output here too, by the same rule as on the adjust screen.
bool LevelMatchingFlow::MatchReferenceSignalNotEnough_WizardNext()
{
    return MatchReferenceAdjust_WizardNext();
}

bool LevelMatchingFlow::MatchReferenceHighNoise_WizardNext()
{
    return MatchReferenceAdjust_WizardNext();
}

void LevelMatchingFlow::onEntry_LevelAssistComplete()
{
    m_context.setTitleString("Zadiv Aradez complete...");
    // 1 mutes, so no listed output is left open after the last measurement.
    m_chain.setListedOutputsMute(1);
    // screenTimeOver measures how long the screen has been shown, so the count has to begin at
    // zero.
    m_state.measurementElapsedMs = 0;
}

bool LevelMatchingFlow::LevelAssistComplete_WizardTimer(unsigned long elapsedms)
{
    return m_chain.screenTimeOver(elapsedms);
}

void LevelMatchingFlow::onEntry_GetReferenceNoMic()
{
    // The shared titles keep the wording the same for the reference and for the outputs matched to
    // it.
    m_context.setTitleString(MeasuringChain::NoMicTitle);
}

void LevelMatchingFlow::onEntry_GetReferenceClip()
{
    m_context.setTitleString(MeasuringChain::ClipTitle);
}

void LevelMatchingFlow::onEntry_GetReferenceSignalNotHeard()
{
    m_context.setTitleString(MeasuringChain::SignalNotHeardTitle);
}

void LevelMatchingFlow::onEntry_GetReferenceHighNoise()
{
    m_context.setTitleString(MeasuringChain::HighNoiseTitle);
}

void LevelMatchingFlow::onEntry_GetReferenceTooMuchNoise()
{
    m_context.setTitleString(MeasuringChain::TooMuchNoiseTitle);
}

void LevelMatchingFlow::onEntry_GetReferenceSignalNotEnough()
{
    m_context.setTitleString(MeasuringChain::SignalNotEnoughTitle);
}

void LevelMatchingFlow::onEntry_MatchReferenceNoMic()
{
    m_context.setTitleString(MeasuringChain::NoMicTitle);
}

void LevelMatchingFlow::onEntry_MatchReferenceClip()
{
    m_context.setTitleString(MeasuringChain::ClipTitle);
}

void LevelMatchingFlow::onEntry_MatchReferenceSignalNotHeard()
{
    m_context.setTitleString(MeasuringChain::SignalNotHeardTitle);
}

void LevelMatchingFlow::onEntry_MatchReferenceHighNoise()
{
    m_context.setTitleString(MeasuringChain::HighNoiseTitle);
}

void LevelMatchingFlow::onEntry_MatchReferenceTooMuchNoise()
{
    m_context.setTitleString(MeasuringChain::TooMuchNoiseTitle);
}

void LevelMatchingFlow::onEntry_MatchReferenceSignalNotEnough()
{
    m_context.setTitleString(MeasuringChain::SignalNotEnoughTitle);
}

void LevelMatchingFlow::onEntry_RunningLevelAssist()
{
    if (Kst::VD* vd = m_chain.measuredVD()) {
        Kst::OxaObject& crossover =
            *vd->getObjectByName(m_state.autoEqCrossoverName, m_state.measurementRequester, true);
        // The crossover's outputs lie on consecutive channels from its index: index 2 with 3
        // outputs clears channels 2, 3 and 4. Marks of other crossovers stay, and trims are not
        // touched before the reference is measured.
        const int end = m_state.autoEqObjectIndex + CrossoverAttributes::outputCount(crossover);
        for (int channel = m_state.autoEqObjectIndex; channel < end && channel < MeasurementState::Rows; ++channel) {
            // A negative index would otherwise turn into a huge one in the cast.
            if (channel >= 0)
                m_state.levelAssistChannelDone[static_cast<std::size_t>(channel)] = false;
        }
    }
    m_state.measurementElapsedMs = 0;
    m_context.setTitleString("Running Zadiv Aradez...");
}

bool LevelMatchingFlow::RunningLevelAssist_WizardTimer(unsigned long elapsedms)
{
    // The screen only shows its title for a set time; the measuring starts in a later state.
    return m_chain.screenTimeOver(elapsedms);
}
