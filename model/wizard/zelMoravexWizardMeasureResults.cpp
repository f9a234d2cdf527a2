// Measurement flows: the ViraRI calculation and its results, and the end of
// the flows, which brings the user's configuration back and writes the trims
// and EQ results into it.

#include "wizard/zelMoravexWizard.h"

#include "abstractions/DeviceAbstraction.h"
#include "objects/VD.h"
#include "wizard/MeasurementCurve.h"

#include <iostream>

namespace {

// Sent to the ViraRI DA when its result meter shows 10; the answer is then awaited as code 11.
constexpr int CalculateAutoEqCommand = 5;
// The restored configuration's Load may take this long before the results are given up.
constexpr std::uint32_t RestoreLimitMs = 25000;

// The room-EQ object's SVs: per band b, 1005 + 10 b onward.
constexpr Kst::UWord AutoEqOnSvId = 0;
// Set to FlattenToMeasured together with the two curve texts when a row's results are written.
constexpr Kst::UWord FlattenSvId = 1;
constexpr Kst::UWord ResponseSvId = 2;
constexpr Kst::UWord TargetSvId = 3;
// Within a band the offsets are 0 frequency, 1 gain, 2 Q, 3 slope and 4 type, so band 2 occupies
// 1025 to 1029.
constexpr Kst::UWord FirstBandSvId = 1005;
constexpr double BellType = 0;
constexpr double BandSlope = 3;
constexpr double FlattenToMeasured = 2;

} // namespace

// Mutes the selected crossover's outputs for the calculation; the work itself is driven from the
// timer below.
void zelMoravexWizard::onEntry_AutoEQCalculation()
{
    setListedOutputsMute(1);
    m_measurement.measurementElapsedMs = 0;
    setTitleString("Calculating\\nAutoEQ...");
}

// Drives the calculation by the DA's result meter: 10 sends the calculate command, 11 copies the
// results out. The tick that reads them still returns false, and the next one leaves through the
// ready flag at the top.
bool zelMoravexWizard::AutoEQCalculation_WizardTimer(unsigned long elapsedms)
{
    MeasurementState& state = m_measurement;
    state.measurementElapsedMs += static_cast<std::uint32_t>(elapsedms);
    // Results are kept once per row; a new run of the row clears them first.
    if (state.autoEqResultReady[state.autoEqObjectIndex])
        return true;
    if (Kst::DeviceAbstraction* autoEq = measuringDA("ViraRI", "da_AutoEq")) {
        const int code = meterCode(freshSensor(*autoEq, "p_ResultMeter"));
        if (code == 10) {
            autoEq->setParameterDoubleByName("p_AutoEqCommandInfo", CalculateAutoEqCommand,
                                             Kst::DAParameterIndex(0, 0));
        } else if (code == 11) {
            // Holds the caller for a second between seeing the finished code and reading the many
            // result sensors.
            sleepMeasurement(1000);
            readAutoEqResults(*autoEq);
            state.measurementElapsedMs = 0;
        }
    }
    return false;
}

// Copies a row's bands and curves out of the DA into the measurement state. The copy is needed
// because the measuring configuration, and the DA with it, is replaced before finishMeasurements
// writes the results to the user's objects.
void zelMoravexWizard::readAutoEqResults(Kst::DeviceAbstraction& autoEq)
{
    MeasurementState& state = m_measurement;
    const int row = state.autoEqObjectIndex;
    for (int band = 0; band < MeasurementState::Bands; ++band) {
        state.autoEqBandFrequency[row][band] = freshSensor(autoEq, "p_Frequency", band);
        state.autoEqBandGain[row][band] = freshSensor(autoEq, "p_Gain", band);
        state.autoEqBandQ[row][band] = freshSensor(autoEq, "p_Q", band);
    }
    // The texts are references into the state and are cleared first, so repeating a row replaces
    // its curves instead of appending. The target text that loadTargetCurve stored for the row is
    // replaced by what the DA reports.
    std::string& response = state.autoEqResponseText[row];
    std::string& target = state.autoEqTargetText[row];
    response.clear();
    target.clear();
    for (int point = 0; point < MeasurementCurve::Points; ++point) {
        response += MeasurementCurve::magnitudeText(static_cast<float>(freshSensor(autoEq, "p_RoomResponse", point)));
        target += MeasurementCurve::magnitudeText(static_cast<float>(freshSensor(autoEq, "p_TargetCurveShape", point)));
        // Values are separated by single spaces with none after the last point.
        if (point < MeasurementCurve::Points - 1) {
            response += ' ';
            target += ' ';
        }
    }
    // Set after the bands and texts are complete, since both the timer and finishMeasurements take
    // this flag as permission to use the row.
    state.autoEqResultReady[row] = true;
    if (Kst::OxaObject* measuring = measuredObject("ViraRI")) {
        setMeasuredText(*measuring, "Response", response);
        setMeasuredText(*measuring, "Target", target);
    }
}

// Text counterpart of setMeasuredSv. The name is resolved to an id on the object, so it must be
// one the object has.
void zelMoravexWizard::setMeasuredText(Kst::OxaObject& object, const std::string& name, const std::string& text)
{
    const Kst::GlobalAddress& requester = m_measurement.measurementRequester;
    object.getSv(object.getSvId(name, requester, true), requester)->setValueString(text, requester, true);
}

void zelMoravexWizard::onEntry_ShowAutoEQResults()
{
    setTitleString("ViraRI Results");
}

// Presets the answer to Yes, so plain confirmation leads to another system.
void zelMoravexWizard::onEntry_PromptAutoEqAnotherSystem()
{
    setWizardChoice("Yes");
    setTitleString("Run ViraRI for another system?");
}

void zelMoravexWizard::onEntry_AutoEQComplete()
{
    // finishMeasurements measures its restore limit with this clock, and the timer below is what
    // advances it.
    m_measurement.measurementElapsedMs = 0;
    setTitleString("ViraRI Wizard complete...");
}

bool zelMoravexWizard::AutoEQComplete_WizardTimer(unsigned long elapsedms)
{
    m_measurement.measurementElapsedMs += static_cast<std::uint32_t>(elapsedms);
    // The screen stays until the results are in the user's configuration.
    if (!finishMeasurements())
        return false;
    m_measurement.measurementElapsedMs = 0;
    return true;
}

// Built to be called on successive ticks. The first call starts the restore of the user's
// configuration, later calls wait for its Load, and the last one writes gains and EQ. False means
// call again; true means finished, including the case where the restore failed and nothing was
// written. If no measuring configuration was loaded, the first call goes straight to writing.
bool zelMoravexWizard::finishMeasurements()
{
    MeasurementState& state = m_measurement;
    // The flag is turned to No at once, so later calls skip this block and do not start a second
    // Load.
    if (GetAutoEQConfigLoadedValue() == eAutoEQConfigLoaded::Yes) {
        // Its update sends autosave on and the Load of the user's preset.
        UpdateAutoEQConfigLoaded(eAutoEQConfigLoaded::No);
        state.restoreLoadSent = true;
        state.measurementElapsedMs = 0;
    }
    // Written before the user's configuration is back, the results would be
    // lost with the measuring one; a Load that waits behind another command
    // or fails must not let them go elsewhere.
    if (state.restoreLoadSent) {
        const CommandEnd end = sentCommandEnd("Load");
        // A Load still pending after 25000 ms falls through and is treated like a failed one, so
        // the wizard cannot wait forever.
        if (end == CommandEnd::Pending && state.measurementElapsedMs <= RestoreLimitMs)
            return false;
        // Cleared on success and failure alike, so a stale wait does not carry over into another
        // run.
        state.restoreLoadSent = false;
        if (end != CommandEnd::Complete) {
            reportFlowError("Error: Configuration not restored; results not applied.");
            return true;
        }
    }
    if (!measuredVD())
        return true;
    if (Kst::OxaObject* gains = measuredObject("OutputGains")) {
        for (int channel = 0; channel < MeasurementState::Rows; ++channel) {
            // Channels that were skipped or not measured keep the gain of the restored
            // configuration. A settled trim is written as the gain itself, not added to the
            // existing one: 2.4 gives a gain of 2.4, and the reference output gets 0.
            if (state.levelAssistChannelDone[channel])
                setMeasuredSv(*gains, std::string(channelPrefixes[channel]) + "Gain", state.levelAssistTrim[channel]);
        }
    }
    for (int row = 0; row < MeasurementState::Rows; ++row) {
        // Several rows may hold results, as the user can run one system after another; rows
        // without results leave their EQ object untouched.
        if (!state.autoEqResultReady[row])
            continue;
        Kst::OxaObject* peq = measuredObject(autoEqObjectNames[row]);
        // A row whose object is absent from the restored configuration is logged and passed over,
        // so the remaining rows are still applied.
        if (!peq) {
            std::cout << "Wizard ViraRI results of row " << row + 1 << " not applied: no object "
                      << autoEqObjectNames[row] << std::endl;
            continue;
        }
        writeAutoEqResults(*peq, row);
    }
    return true;
}

// Writes one row's stored results into its room-EQ object. The bands go first and the switch-on
// after them, so the EQ is turned on with the new band values already in place.
void zelMoravexWizard::writeAutoEqResults(Kst::OxaObject& peq, int row)
{
    const MeasurementState& state = m_measurement;
    const Kst::GlobalAddress& requester = state.measurementRequester;
    const auto set = [&](Kst::UWord svId, double value) {
        peq.getSv(svId, requester)->setValueUnits(value, requester, true);
    };
    for (int band = 0; band < MeasurementState::Bands; ++band) {
        // The step of 10 leaves unused ids between bands: band 0 writes 1005 to 1009 and band 1
        // starts at 1015.
        const auto first = static_cast<Kst::UWord>(FirstBandSvId + 10 * band);
        set(first, state.autoEqBandFrequency[row][band]);
        set(first + 1, state.autoEqBandGain[row][band]);
        set(first + 2, state.autoEqBandQ[row][band]);
        set(first + 3, BandSlope);
        set(first + 4, BellType);
    }
    set(AutoEqOnSvId, 1);
    set(FlattenSvId, FlattenToMeasured);
    // Both texts come from readAutoEqResults as space-separated magnitudes in point order.
    peq.getSv(ResponseSvId, requester)->setValueString(state.autoEqResponseText[row], requester, true);
    peq.getSv(TargetSvId, requester)->setValueString(state.autoEqTargetText[row], requester, true);
}
