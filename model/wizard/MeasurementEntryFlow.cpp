// The measurement entry and hand-over: the screens that start the
// measurements, the swap from the user's configuration to a measuring chain
// built from it, the choice of the crossover row and target curve, and at
// the end the user's configuration brought back with the trims and EQ
// results written into it.

#include "wizard/MeasurementEntryFlow.h"

#include "abstractions/DeviceAbstraction.h"
#include "config/BuildModeScope.h"
#include "config/ConfigMethods.h"
#include "config/MoravexConfigBuilder.h"
#include "objects/VD.h"
#include "wizard/CrossoverAttributes.h"
#include "wizard/MeasurementCurve.h"
#include "wizard/MeasuringChain.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardSvIds.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr double RestartMeasuringCommand = 4;

// SampleRateReference: the AES inputs as clock, and the internal 48 kHz clock.
constexpr long long Aes12Clock = 2;
constexpr long long Aes34Clock = 3;
constexpr double Internal48kClock = 0;

// Builds in the measuring mode and puts the builder's mode back on every way out.
bool buildMeasuringChain(Json::Value& output, const Json::Value& builderConfig)
{
    MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    // The session lock is held until the build ends. Locals are destroyed in reverse order, so the
    // mode goes back while the lock is still held.
    const auto session = builder.lockSession();
    const BuildModeScope mode(builder, "ViraRI");
    return builder.buildConfig(output, builderConfig);
}

// Both names are compared with the root element of the file read; a mismatch gives OtherKind.
const char* const TargetCurveRoot = "TargetCurveData";
const char* const MicResponseRoot = "MicrophoneResponse";

// One curve parameter of several DAs written point by point.
void writeCurve(const std::vector<Kst::DeviceAbstraction*>& das, const char* parameter,
                const std::vector<MeasurementCurve::Point>& points)
{
    // Each point is addressed by its own index, so the order of the list does not matter, and an
    // index the list lacks is not written.
    for (const MeasurementCurve::Point& point : points) {
        for (Kst::DeviceAbstraction* da : das)
            da->setParameterDoubleByName(parameter, point.magnitude,
                                         Kst::DAParameterIndex(static_cast<Kst::ULong>(point.index), 0));
    }
}

// Holds a point for all 672 indices, so writing it leaves no value of an earlier curve in place.
std::vector<MeasurementCurve::Point> flatCurve()
{
    std::vector<MeasurementCurve::Point> points;
    for (int i = 0; i < MeasurementCurve::Points; ++i)
        points.push_back({i, 0.0f});
    return points;
}

// The room-EQ object's SVs: per band b, 1005 + 10 b onward.
constexpr Kst::UWord AutoEqOnSvId = 0;
constexpr Kst::UWord FlattenSvId = 1;
constexpr Kst::UWord ResponseSvId = 2;
constexpr Kst::UWord TargetSvId = 3;
constexpr Kst::UWord FirstBandSvId = 1005;
constexpr double BellType = 0;
constexpr double BandSlope = 3;
constexpr double FlattenToMeasured = 2;

} // namespace

// The state is the chain's own, so the flow and the chain work on the same measurement data. Only
// references are kept: context and chain must outlive this object.
MeasurementEntryFlow::MeasurementEntryFlow(WizardContext& context, MeasuringChain& chain)
    : m_context(context)
    , m_machine(context.machine())
    , m_chain(chain)
    , m_state(chain.state())
{
}

// Yes swaps in the measuring build, No goes back to the user's preset. The result is true even
// when the swap failed, which is why the timer that asks for Yes looks at the machine's error
// value afterwards.
bool MeasurementEntryFlow::update_AutoEQConfigLoaded(Machine::eAutoEQConfigLoaded value)
{
    if (value == Machine::eAutoEQConfigLoaded::No) {
        // With the flag down, measuringChainReady judges by the command status and no longer by
        // the end of a Reconfig.
        m_awaitingMeasuringChain = false;
        m_context.config().enableAutoSave(true);
        m_context.config().loadPreset();
    } else {
        swapInMeasuringChain();
    }
    return true;
}

bool MeasurementEntryFlow::swapInMeasuringChain()
{
    // The way back is a Load of the preset, so the user's configuration has to be stored before
    // anything replaces it. Autosave then stays off until the No branch of
    // update_AutoEQConfigLoaded turns it on again.
    m_context.config().storePreset();
    m_context.config().enableAutoSave(false);
    Json::Value chain;
    if (!buildMeasuringChain(chain, m_context.config().loadedBuilderConfig())) {
        m_context.reportFlowError("Error: Measurement configuration could not be built.");
        return false;
    }
    // The measurement runs on the internal clock, never on a digital input's.
    Kst::SVBase& clock = m_context.settingsSv("SampleRateReference");
    const Kst::InternalAddress internal;
    // Cut to a whole number to compare it with the clock codes. A reference other than 2 or 3 is
    // left as it is.
    const auto reference = static_cast<long long>(clock.getValueUnits(internal, false));
    if (reference == Aes12Clock || reference == Aes34Clock)
        clock.setValueUnits(Internal48kClock, internal, true);
    // No DSP host exists in this program, so there is no mute to set here.
    m_awaitingMeasuringChain = true;
    // This only sends the request. The end of the loading is watched by measuringChainReady, which
    // the start timer asks on its calls.
    m_context.config().sendReconfig(chain);
    return true;
}

// Asked again on timer calls until it gives true. While a Reconfig of this flow is outstanding,
// the answer comes from that command's own end; otherwise the general command status decides.
bool MeasurementEntryFlow::measuringChainReady()
{
    if (!m_awaitingMeasuringChain) {
        const std::string status = m_context.config().commandStatus();
        const std::string reconfig = ConfigMethods::Reconfig;
        const std::string store = ConfigMethods::Store;
        // A finished Store holds the flow back just as a running one does, while a finished
        // Reconfig lets it go on.
        return status != reconfig + ":InProgress" && status != store + ":InProgress" && status != store + ":Complete";
    }
    switch (m_context.config().sentCommandEnd(ConfigMethods::Reconfig)) {
    case WizardConfigRequests::CommandEnd::Pending:
        return false;
    case WizardConfigRequests::CommandEnd::Error:
        // Lowered before the report, so the failure is told once: a further call takes the branch
        // above and does not look at this Reconfig again.
        m_awaitingMeasuringChain = false;
        m_context.reportFlowError("Error: Measurement configuration could not be loaded.");
        return false;
    case WizardConfigRequests::CommandEnd::Complete:
        break;
    }
    m_awaitingMeasuringChain = false;
    return true;
}

void MeasurementEntryFlow::prepareMeasuringChain()
{
    // The cancels go out before the restarts. ViraRI and LevelAssist take both commands through
    // the same parameter, first 3 and then 4, so the restart has to be the last value written.
    m_chain.cancelChirpGainMeasurement();
    m_chain.cancelLevelAssistMeasurement();
    m_chain.cancelAutoEqMeasurement();
    m_chain.commandMeasuringObject("ViraRI", "da_AutoEq", "p_AutoEqCommandInfo", RestartMeasuringCommand);
    m_chain.commandMeasuringObject("LevelAssist", "da_LevelAssist", "p_LevelAssistCommandInfo",
                                   RestartMeasuringCommand);

    // Only the first crossover name is looked at. Without that object the function ends before the
    // machine's one-object value is touched.
    Kst::OxaObject* crossover = m_chain.measuredObject(MeasuringChain::crossoverObjectNames[0]);
    if (!crossover)
        return;
    // A first crossover that fills all six outputs is the only one to measure.
    if (CrossoverAttributes::outputCount(*crossover) != MeasurementState::Rows) {
        // A first crossover with 4 of the 6 outputs leaves room for others, so the row is left to
        // SelectAutoEqObject_WizardNext, which fills the same state fields as the lines below.
        m_machine.UpdateColumnContainsOnlyOneObject(Machine::eColumnContainsOnlyOneObject::No);
        return;
    }
    m_machine.UpdateColumnContainsOnlyOneObject(Machine::eColumnContainsOnlyOneObject::Yes);
    m_state.autoEqObjectName = MeasuringChain::autoEqObjectNames[0];
    m_state.autoEqCrossoverName = MeasuringChain::crossoverObjectNames[0];
    m_state.autoEqObjectIndex = 0;
    const int code = CrossoverAttributes::code(*crossover);
    m_chain.mapCrossoverBands(code);
    m_chain.setMeasurementLevels(MeasurementState::Rows);
    m_context.setNumber(WizardSvIds::AutoEqSelectedCrossoverCodeId, static_cast<Kst::ULong>(code));
}

void MeasurementEntryFlow::onEntry_PromptRtaMic()
{
    m_context.setWizardChoice("Yes");
    m_context.setTitleString("Do you have an RTA mic?");
}

void MeasurementEntryFlow::onEntry_StartAutoEQ()
{
    // Left over from an earlier run, the flag would tie the first readiness check to an old
    // Reconfig.
    m_awaitingMeasuringChain = false;
    // A preset record without a configuration holds an empty text.
    if (!m_context.config().loadedBuilderConfig().isObject()) {
        m_context.reportFlowError("No configuration.\\nRun System Setup Wizard.");
        return;
    }
    m_context.setTitleString("Please wait...");
    const Kst::InternalAddress internal;
    // Heard like a client's answers, so the machine's parameters follow.
    m_context.sv(WizardSvIds::AutoEQChoiceId).setValueString("Zadiv Aradez & ViraRI", internal, true);
    m_context.sv(WizardSvIds::AutoEQMeasurementsId).setValueString("2 (Good)", internal, true);
    // finishMeasurements writes only the rows and channels these flags mark. Clearing them keeps
    // results of an earlier run out of the user's configuration when this run is left early.
    m_state.autoEqResultReady.fill(false);
    m_state.levelAssistChannelDone.fill(false);
    m_state.levelAssistOutputs.fill(-1);
    m_state.levelAssistTrim.fill(0.0);
}

// Spread over several timer calls: one asks for the swap, the following ones wait for it, and the
// one that finds the chain ready prepares it and returns true.
bool MeasurementEntryFlow::StartAutoEQ_WizardTimer(unsigned long /*elapsedms*/)
{
    if (m_machine.GetAutoEQConfigLoadedValue() != Machine::eAutoEQConfigLoaded::Yes) {
        // The update leads to swapInMeasuringChain, so the error value is checked right after it;
        // a build that failed must not go on to the wait below.
        m_machine.UpdateAutoEQConfigLoaded(Machine::eAutoEQConfigLoaded::Yes);
        if (m_machine.GetErrorValue() == Machine::eError::Yes)
            return false;
    }
    if (!measuringChainReady())
        return false;
    // Commands and the microphone curve must come after the wait. Sent earlier, they would look
    // for the measuring objects in the user's configuration.
    prepareMeasuringChain();
    loadMicResponse();
    m_context.setNumber(WizardSvIds::WizardAutoEqSelectId, 0);
    return true;
}

void MeasurementEntryFlow::onEntry_ExitAutoEQ()
{
    // Time counted by earlier screens must not use up the limit for the Load. finishMeasurements
    // zeroes the counter itself only when it sends that Load.
    m_state.measurementElapsedMs = 0;
    m_context.setTitleString("Please wait...");
}

bool MeasurementEntryFlow::ExitAutoEQ_WizardTimer(unsigned long elapsedms)
{
    // The restore's Load is given up after a while counted here.
    m_state.measurementElapsedMs += static_cast<std::uint32_t>(elapsedms);
    return finishMeasurements();
}

void MeasurementEntryFlow::onEntry_PromptAutoEQChoice()
{
    m_context.setTitleString("Select wizard option:");
}

void MeasurementEntryFlow::onEntry_SelectAutoEqObject()
{
    std::vector<Kst::OxaString> list;
    Kst::VD* vd = m_chain.measuredVD();
    for (int row = 0; row < MeasurementState::Rows; ++row) {
        // A row is offered when its crossover exists, but listed under its EQ name. The two name
        // tables run in parallel, so CrossoverIIR3 appears as AutoEQ3.
        if (vd && vd->hasObjectNamed(MeasuringChain::crossoverObjectNames[row], m_state.measurementRequester, true))
            list.push_back(MeasuringChain::autoEqObjectNames[row]);
    }
    if (list.empty()) {
        m_context.setTitleString("No ViraRI available\\n-PRESS SELECT-");
        // Matches no row, so Next reports the unhandled name.
        list.push_back("AutoEq1");
    }
    m_context.fillChoiceList(WizardSvIds::WizardAutoEqSelectId, list, "");
}

// Returns true on every path; a choice that could not be used shows in the reported error, not in
// the return value.
bool MeasurementEntryFlow::SelectAutoEqObject_WizardNext()
{
    MeasurementState& state = m_state;
    const std::string text = m_context.choiceListText(WizardSvIds::WizardAutoEqSelectId);
    m_context.setInfoString(text);
    // Set before the lookup, so an unknown name still leaves a row index that is in range.
    state.autoEqObjectIndex = 0;
    state.autoEqObjectName = text;
    int row = -1;
    for (int i = 0; i < MeasurementState::Rows && row < 0; ++i) {
        // The comparison is case-sensitive: "AutoEQ3" gives row 2, while the filler "AutoEq1"
        // differs from "AutoEQ1" and leaves row at -1.
        if (text == MeasuringChain::autoEqObjectNames[i])
            row = i;
    }
    if (row < 0) {
        m_context.reportFlowError("Error: Unhandled Crossover Name.\\n      - Select ViraRI Object -");
        return true;
    }
    state.autoEqCrossoverName = MeasuringChain::crossoverObjectNames[row];
    // Counted from 0. loadTargetCurve uses it to pick the slot of the target text, so the row has
    // to be chosen before the curve.
    state.autoEqObjectIndex = row;
    Kst::VD* vd = m_chain.measuredVD();
    if (!vd)
        return true;
    Kst::OxaObject& crossover = *vd->getObjectByName(state.autoEqCrossoverName, state.measurementRequester, true);
    const int code = CrossoverAttributes::code(crossover);
    const Kst::InternalAddress internal;
    // No comes first and turns to Yes only for code 11100, so choosing another crossover after a
    // single-output one takes the earlier answer back.
    m_machine.UpdateSelectedCrossoverIs1x1(Machine::eSelectedCrossoverIs1x1::No);
    // Heard like a client's answer, so the machine's AutoEQChoice follows.
    Kst::SVBase& choice = m_context.sv(WizardSvIds::AutoEQChoiceId);
    if (code == 11100) {
        // One output: nothing to balance.
        m_machine.UpdateSelectedCrossoverIs1x1(Machine::eSelectedCrossoverIs1x1::Yes);
        choice.setValueString("ViraRI Only", internal, true);
    } else {
        choice.setValueString("Zadiv Aradez & ViraRI", internal, true);
    }
    // The code gives the measuring order and band names, the output count gives the levels. Code
    // 11211 is measured in the order 1, 0, 2, and a count of 3 sets 16.8 and 10.8.
    m_chain.mapCrossoverBands(code);
    m_chain.setMeasurementLevels(CrossoverAttributes::outputCount(crossover));
    m_context.setNumber(WizardSvIds::AutoEqSelectedCrossoverCodeId, static_cast<Kst::ULong>(code));
    return true;
}

void MeasurementEntryFlow::onEntry_SelectTargetCurve()
{
    const Kst::InternalAddress internal;
    m_context.fillChoiceList(WizardSvIds::WizardGenericEnumChoiceId, {"Recommended Curve", "Flat", "Reflective Room"},
                             "");
    // The stored curve is selected after the list has been filled. Its number, 0 to 2, is also the
    // position in that list.
    m_context.sv(WizardSvIds::WizardGenericEnumChoiceId)
        .setValueUnits(m_context.sv(WizardSvIds::TargetCurveId).getValueUnits(internal, false), internal, true);
    m_context.setTitleString("Select Target Curve:");
}

bool MeasurementEntryFlow::SelectTargetCurve_WizardNext()
{
    const std::string text = m_context.choiceListText(WizardSvIds::WizardGenericEnumChoiceId);
    // Texts and order must match the list filled on entry, because the position found here becomes
    // TargetCurveId: "Flat" is stored as 1. A text that matches none leaves the earlier choice in
    // force.
    const char* const curves[] = {"Recommended Curve", "Flat", "Reflective Room"};
    for (Kst::ULong curve = 0; curve < 3; ++curve) {
        if (text == curves[curve])
            m_context.setNumber(WizardSvIds::TargetCurveId, curve);
    }
    loadTargetCurve();
    return true;
}

void MeasurementEntryFlow::loadTargetCurve()
{
    // Both measuring objects are needed. When either is absent nothing changes, the stored target
    // text included.
    Kst::DeviceAbstraction* levelAssist = m_chain.measuringDA("LevelAssist", "da_LevelAssist");
    Kst::DeviceAbstraction* autoEq = m_chain.measuringDA("ViraRI", "da_AutoEq");
    if (!levelAssist || !autoEq)
        return;
    const auto curve = m_context.number(WizardSvIds::TargetCurveId);
    std::vector<MeasurementCurve::Point> points;
    // Starting as Unusable sends curve 1, which has no file, down the same path to the flat curve
    // as a file that cannot be read.
    MeasurementCurve::Outcome outcome = MeasurementCurve::Outcome::Unusable;
    if (curve == 0 || curve == 2) {
        const std::string& path = curve == 0 ? m_state.recommendedCurvePath : m_state.reflectiveRoomCurvePath;
        outcome = MeasurementCurve::readFile(path, TargetCurveRoot, points);
    }
    // A file of another kind leaves parameters and text as they were, whereas an unusable one is
    // replaced by zeros throughout.
    if (outcome == MeasurementCurve::Outcome::OtherKind)
        return;
    if (outcome == MeasurementCurve::Outcome::Unusable)
        points = flatCurve();
    // Kept per row, so each measured row has its own target until writeAutoEqResults hands it to
    // that row's EQ object.
    std::string& text = m_state.autoEqTargetText[m_state.autoEqObjectIndex];
    text.clear();
    for (const MeasurementCurve::Point& point : points) {
        text += MeasurementCurve::magnitudeText(point.magnitude);
        // The space depends on the point's index, not on its place in the list: with points in
        // index order, the text ends after index 671 without one.
        if (point.index < MeasurementCurve::Points - 1)
            text += ' ';
    }
    writeCurve({levelAssist, autoEq}, "p_TargetCurveShape", points);
}

void MeasurementEntryFlow::loadMicResponse()
{
    Kst::DeviceAbstraction* autoEq = m_chain.measuringDA("ViraRI", "da_AutoEq");
    if (!autoEq)
        return;
    std::vector<MeasurementCurve::Point> points;
    // Evaluated from left to right: a MicResponseId other than 0 skips the file altogether. With
    // 0, OtherKind ends in the flat curve too, unlike in loadTargetCurve, where it keeps what is
    // set.
    if (m_context.number(WizardSvIds::MicResponseId) != 0
        || MeasurementCurve::readFile(m_state.micResponsePath, MicResponseRoot, points)
               != MeasurementCurve::Outcome::Read)
        points = flatCurve();
    writeCurve({autoEq}, "p_MicResponseShape", points);
}

void MeasurementEntryFlow::onEntry_AutoEQComplete()
{
    m_state.measurementElapsedMs = 0;
    m_context.setTitleString("ViraRI Wizard complete...");
}

bool MeasurementEntryFlow::AutoEQComplete_WizardTimer(unsigned long elapsedms)
{
    m_state.measurementElapsedMs += static_cast<std::uint32_t>(elapsedms);
    // The screen stays until the results are in the user's configuration.
    if (!finishMeasurements())
        return false;
    // Other timed screens count in the same field, so it is handed on at zero.
    m_state.measurementElapsedMs = 0;
    return true;
}

// Meant to be called until it gives true. The first call sends the Load and raises
// restoreLoadSent; later calls find No in the machine, skip that step and go straight to the wait.
bool MeasurementEntryFlow::finishMeasurements()
{
    MeasurementState& state = m_state;
    if (m_machine.GetAutoEQConfigLoadedValue() == Machine::eAutoEQConfigLoaded::Yes) {
        // Its update sends autosave on and the Load of the user's preset.
        m_machine.UpdateAutoEQConfigLoaded(Machine::eAutoEQConfigLoaded::No);
        state.restoreLoadSent = true;
        // The limit runs from the sending of the Load. The time the timer has just added belongs
        // to the period before it.
        state.measurementElapsedMs = 0;
    }
    // Written before the user's configuration is back, the results would be
    // lost with the measuring one; a Load that waits behind another command
    // or fails must not let them go elsewhere.
    if (state.restoreLoadSent) {
        const WizardConfigRequests::CommandEnd end = m_context.config().sentCommandEnd(ConfigMethods::Load);
        // Pending holds the flow only up to the limit. Past it the Load is treated like a failed
        // one: the wait ends, the error is shown and no result is written.
        if (end == WizardConfigRequests::CommandEnd::Pending
            && state.measurementElapsedMs <= MeasuringChain::AnswerLimitMs)
            return false;
        state.restoreLoadSent = false;
        if (end != WizardConfigRequests::CommandEnd::Complete) {
            m_context.reportFlowError("Error: Configuration not restored; results not applied.");
            return true;
        }
    }
    // Without the VD there is nowhere to write; true lets the screen move on.
    if (!m_chain.measuredVD())
        return true;
    if (Kst::OxaObject* gains = m_chain.measuredObject("OutputGains")) {
        for (int channel = 0; channel < MeasurementState::Rows; ++channel) {
            // Channels whose level measurement did not finish keep the user's gain. Index 2 is
            // written to "Channel_3_Gain".
            if (state.levelAssistChannelDone[channel])
                m_chain.setMeasuredSv(*gains, std::string(MeasuringChain::channelPrefixes[channel]) + "Gain",
                                      state.levelAssistTrim[channel]);
        }
    }
    for (int row = 0; row < MeasurementState::Rows; ++row) {
        if (!state.autoEqResultReady[row])
            continue;
        Kst::OxaObject* peq = m_chain.measuredObject(MeasuringChain::autoEqObjectNames[row]);
        if (!peq) {
            std::cout << "Wizard ViraRI results of row " << row + 1 << " not applied: no object "
                      << MeasuringChain::autoEqObjectNames[row] << std::endl;
            // A missing EQ object costs only its own row; the rows after it are still written.
            continue;
        }
        writeAutoEqResults(*peq, row);
    }
    return true;
}

void MeasurementEntryFlow::writeAutoEqResults(Kst::OxaObject& peq, int row)
{
    const MeasurementState& state = m_state;
    const Kst::GlobalAddress& requester = state.measurementRequester;
    const auto set = [&](Kst::UWord svId, double value) {
        peq.getSv(svId, requester)->setValueUnits(value, requester, true);
    };
    for (int band = 0; band < MeasurementState::Bands; ++band) {
        // Each band takes five consecutive ids. Band 0 starts at 1005 and band 9 at 1095, so the
        // last id written is 1099.
        const auto first = static_cast<Kst::UWord>(FirstBandSvId + 10 * band);
        set(first, state.autoEqBandFrequency[row][band]);
        set(first + 1, state.autoEqBandGain[row][band]);
        set(first + 2, state.autoEqBandQ[row][band]);
        set(first + 3, BandSlope);
        set(first + 4, BellType);
    }
    set(AutoEqOnSvId, 1);
    set(FlattenSvId, FlattenToMeasured);
    // Both texts come from the slot of the row being written, like the band values, so one object
    // never gets a mix of two rows.
    peq.getSv(ResponseSvId, requester)->setValueString(state.autoEqResponseText[row], requester, true);
    peq.getSv(TargetSvId, requester)->setValueString(state.autoEqTargetText[row], requester, true);
}
