// The measurement flows' shared state and measuring chain: name tables, the
// crossover band map, the level tables, the measurement mixer's routing and
// the object access every measuring hook goes through.

#include "wizard/MeasuringChain.h"

#include "abstractions/DeviceAbstraction.h"
#include "common/ModelPaths.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/VD.h"
#include "wizard/CrossoverAttributes.h"
#include "wizard/WizardContext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Ties a crossover code to the order in which its outputs are measured and the band that feeds
// each output. The two arrays are indexed differently: order by measuring step, names by output.
// Code 11211 has the order 1, 0, 2, so the output of Band_2 comes first, then Band_1, then Sub.
struct BandMapRow
{
    int code;
    std::array<int, MeasurementState::Rows> order;
    // Entries left out of a table row are null pointers, which mapCrossoverBands turns into empty
    // texts.
    std::array<const char*, MeasurementState::Rows> names;
};

constexpr const char* B1 = "Band_1";
constexpr const char* B2 = "Band_2";
constexpr const char* B3 = "Band_3";
constexpr const char* B4 = "Band_4";
constexpr const char* B5 = "Band_5";
constexpr const char* B6 = "Band_6";
constexpr const char* Sub = "Sub";

// "Band_1" is a crossover's highest band; the middle bands are measured first.
const BandMapRow bandMap[] = {
    {11100, {0, -1, -1, -1, -1, -1}, {B1}},
    {11111, {0, 1, -1, -1, -1, -1}, {B1, Sub}},
    {11200, {1, 0, -1, -1, -1, -1}, {B1, B2}},
    {11211, {1, 0, 2, -1, -1, -1}, {B1, B2, Sub}},
    {11300, {1, 0, 2, -1, -1, -1}, {B1, B2, B3}},
    {11311, {1, 0, 2, 3, -1, -1}, {B1, B2, B3, Sub}},
    {11400, {1, 0, 2, 3, -1, -1}, {B1, B2, B3, B4}},
    {11441, {1, 0, 2, 3, 4, -1}, {B1, B2, B3, B4, Sub}},
    {11500, {2, 1, 3, 0, 4, -1}, {B1, B2, B3, B4, B5}},
    {11541, {2, 1, 3, 0, 4, 5}, {B1, B2, B3, B4, B5, Sub}},
    {11600, {2, 1, 3, 0, 4, 5}, {B1, B2, B3, B4, B5, B6}},
    {22100, {0, 1, -1, -1, -1, -1}, {B1, B1}},
    {22111, {0, 1, 2, -1, -1, -1}, {B1, B1, Sub}},
    {22122, {0, 1, 2, 3, -1, -1}, {B1, B1, Sub, Sub}},
    {22200, {2, 3, 0, 1, -1, -1}, {B1, B1, B2, B2}},
    {22211, {2, 3, 0, 1, 4, -1}, {B1, B1, B2, B2, Sub}},
    {22222, {2, 3, 0, 1, 4, 5}, {B1, B1, B2, B2, Sub, Sub}},
    {22300, {2, 3, 0, 1, 4, 5}, {B1, B1, B2, B2, B3, B3}},
    {33100, {0, 1, 2, -1, -1, -1}, {B1, B1, B1}},
    {33111, {0, 1, 2, 3, -1, -1}, {B1, B1, B1, Sub}},
    {33122, {0, 1, 2, 3, 4, -1}, {B1, B1, B1, Sub, Sub}},
    {33133, {0, 1, 2, 3, 4, 5}, {B1, B1, B1, Sub, Sub, Sub}},
    {33200, {3, 4, 5, 0, 1, 2}, {B1, B1, B1, B2, B2, B2}},
};

// 12 dB (6 dB) plus 10 log10(outputs), to 0.1 dB.
const float chirpTargetSnrs[MeasurementState::Rows] = {12.0f, 15.0f, 16.8f, 18.0f, 19.0f, 19.8f};
// Indexed by the output count less one, like the table above: 3 outputs give 6 + 10 log10(3),
// rounded to 10.8.
const float referenceLevelOffsets[MeasurementState::Rows] = {6.0f, 9.0f, 10.8f, 12.0f, 13.0f, 13.8f};

// Every measuring object's command that stops its running measurement.
constexpr double CancelCommand = 3;
// The wait before a measuring object is asked for its answer again.
constexpr std::uint32_t AnswerPollMs = 200;

constexpr int MixerInputs = 5;
constexpr int MixerOutputs = 6;

// Output comes before input in the name, and both count from 1: 4, 2 and "Mute" give
// "Output_4_Input_2_Mute".
std::string crosspoint(int output, int input, const char* what)
{
    return "Output_" + std::to_string(output) + "_Input_" + std::to_string(input) + "_" + what;
}

} // namespace

MeasuringChain::MeasuringChain(WizardContext& context)
    : m_context(context)
{
    fixMeasurementPaths();
}

// The index counts from 0 and the name from 1, so index 3 is "Channel_4_".
const char* const MeasuringChain::channelPrefixes[MeasurementState::Rows] = {"Channel_1_", "Channel_2_", "Channel_3_",
                                                                             "Channel_4_", "Channel_5_", "Channel_6_"};
// Entry i belongs with entry i of autoEqObjectNames. Callers look a name up in one table and use
// the same index in the other, so both must keep the same order.
const char* const MeasuringChain::crossoverObjectNames[MeasurementState::Rows] = {
    "CrossoverIIR1", "CrossoverIIR2", "CrossoverIIR3", "CrossoverIIR4", "CrossoverIIR5", "CrossoverIIR6"};
const char* const MeasuringChain::autoEqObjectNames[MeasurementState::Rows] = {"AutoEQ1", "AutoEQ2", "AutoEQ3",
                                                                               "AutoEQ4", "AutoEQ5", "AutoEQ6"};

void MeasuringChain::mapCrossoverBands(int code)
{
    MeasurementState& state = m_state;
    for (const BandMapRow& row : bandMap) {
        if (row.code != code)
            continue;
        state.levelAssistOutputs = row.order;
        for (int i = 0; i < MeasurementState::Rows; ++i)
            state.autoEqBandNames[i] = row.names[i] ? row.names[i] : "";
        return;
    }
    // An unknown code empties the list instead of keeping the previous crossover's.
    // listedOutputCount then gives 0, and the loops over the listed outputs do nothing.
    state.levelAssistOutputs.fill(-1);
    state.autoEqBandNames.fill(std::string());
    m_context.reportFlowError("Error: Unhandled Crossover Type.\\n      - Zadiv Aradez -");
}

void MeasuringChain::setMeasurementLevels(int outputCount)
{
    // A count outside 1 to 6 would index past the tables; it leaves the earlier levels in force.
    if (outputCount < 1 || outputCount > MeasurementState::Rows)
        return;
    m_state.chirpTargetSnr = chirpTargetSnrs[outputCount - 1];
    m_state.referenceLevelOffset = referenceLevelOffsets[outputCount - 1];
}

// Mutes the whole mixer, then opens just the crosspoints of the selected crossover. The crossover
// name and the band names in the state must be set before the call. When the crossover or the
// mixer is not found, it returns without having written anything.
void MeasuringChain::autoWireAutoEqMixer(double subGainDb)
{
    Kst::VD* vd = measuredVD();
    if (!vd)
        return;
    const Kst::GlobalAddress& requester = m_state.measurementRequester;
    // The crossovers use consecutive mixer outputs, as many as their inputs.
    int offset = 0;
    bool found = false;
    for (const char* name : crossoverObjectNames) {
        if (!vd->hasObjectNamed(name, requester, true))
            continue;
        if (m_state.autoEqCrossoverName == name) {
            found = true;
            break;
        }
        // Reached only for crossovers ahead of the selected one, whose own inputs are not counted.
        // With CrossoverIIR1 of format 2 and CrossoverIIR2 selected, offset is 2 and the first
        // mixer output used is 3.
        offset += CrossoverAttributes::format(*vd->getObjectByName(name, requester, true));
    }
    if (!found) {
        m_context.reportFlowError("Error: AutoWiring Index Value//n Out of Bounds");
        return;
    }
    Kst::OxaObject* mixer = measuredObject("AutoEQMixer");
    if (!mixer)
        return;
    // All 30 crosspoints are muted and their gains set to 0 first, so no route of a previously
    // selected crossover stays open.
    for (int input = 1; input <= MixerInputs; ++input) {
        for (int output = 1; output <= MixerOutputs; ++output) {
            setMeasuredSv(*mixer, crosspoint(output, input, "Mute"), 1);
            setMeasuredSv(*mixer, crosspoint(output, input, "Gain"), 0);
        }
    }
    // The Sub outputs are the crossover's own channels; the mixer offset
    // only counts mixer outputs.
    if (Kst::OxaObject* gains = measuredObject("OutputGains")) {
        for (int k = 0; k < MeasurementState::Rows; ++k) {
            // k counts from the crossover's first output; outputChannel turns it into an index for
            // channelPrefixes. The bounds test below keeps a result past the sixth channel from
            // reading beyond that table.
            const int channel = outputChannel(k);
            if (m_state.autoEqBandNames[k] == "Sub" && channel < MeasurementState::Rows)
                setMeasuredSv(*gains, std::string(channelPrefixes[channel]) + "Gain", -subGainDb);
        }
    }
    Kst::OxaObject& crossover = *vd->getObjectByName(m_state.autoEqCrossoverName, requester, true);
    const int format = CrossoverAttributes::format(crossover);
    for (int l = 0; l < format; ++l) {
        const int output = offset + l + 1;
        // Each output gets inputs 1 and 2 and one of its own: l = 0 opens input 3 and l = 2 opens
        // input 5. For l = 3 the own input would be 6, which the test below skips.
        for (int input : {1, 2, l + 3}) {
            if (output <= MixerOutputs && input <= MixerInputs)
                setMeasuredSv(*mixer, crosspoint(output, input, "Mute"), 0);
        }
    }
}

int MeasuringChain::meterCode(double value)
{
    // The range is tested on the double, because converting a value that does not fit an int is
    // undefined. The bounds lie one beyond the limits and are themselves excluded, so with a
    // 32-bit int 2147483647.5 still passes and is cut to 2147483647.
    if (!std::isfinite(value) || value <= static_cast<double>(std::numeric_limits<int>::min()) - 1.0
        || value >= static_cast<double>(std::numeric_limits<int>::max()) + 1.0)
        return -1;
    return static_cast<int>(value);
}

// Gives null without a device or without VD 1, which callers have to test. Nothing is cached, so a
// call after a configuration swap looks at what is loaded by then.
Kst::VD* MeasuringChain::measuredVD()
{
    Kst::Device* device = m_context.device();
    const Kst::GlobalAddress& requester = m_state.measurementRequester;
    if (!device || !device->getNode().hasVD(1, requester))
        return nullptr;
    return device->getNode().getVD(1, requester);
}

Kst::OxaObject* MeasuringChain::measuredObject(const std::string& name)
{
    Kst::VD* vd = measuredVD();
    const Kst::GlobalAddress& requester = m_state.measurementRequester;
    // Existence is asked first, so an absent object becomes a null result that callers can use to
    // skip their step.
    if (!vd || !vd->hasObjectNamed(name, requester, true))
        return nullptr;
    return vd->getObjectByName(name, requester, true);
}

Kst::DeviceAbstraction* MeasuringChain::measuringDA(const char* objectName, const char* daName)
{
    Kst::OxaObject* object = measuredObject(objectName);
    return object ? object->getDAByName(daName) : nullptr;
}

void MeasuringChain::setMeasuredSv(Kst::OxaObject& object, const std::string& name, double value)
{
    const Kst::GlobalAddress& requester = m_state.measurementRequester;
    object.getSv(object.getSvId(name, requester, true), requester)->setValueUnits(value, requester, true);
}

double MeasuringChain::measuredSv(Kst::OxaObject& object, const std::string& name)
{
    const Kst::GlobalAddress& requester = m_state.measurementRequester;
    return object.getSv(object.getSvId(name, requester, true), requester)->getValueUnits(requester, false);
}

// Counts up to the first -1, or to six when the list is full: code 11211 gives 3 and code 11541
// gives 6.
int MeasuringChain::listedOutputCount() const
{
    int count = 0;
    while (count < MeasurementState::Rows && m_state.levelAssistOutputs[count] >= 0)
        ++count;
    return count;
}

// Adds the elapsed time even when nothing is awaited, so a caller can also use the counter for a
// limit of its own. From zero, with calls 100 ms apart, the third one ends a wait, since 200 is
// not yet past the limit.
bool MeasuringChain::measurementWaitOver(unsigned long elapsedms, bool& waiting)
{
    m_state.measurementElapsedMs += static_cast<std::uint32_t>(elapsedms);
    if (!waiting)
        return true;
    if (m_state.measurementElapsedMs <= AnswerPollMs)
        return false;
    m_state.measurementElapsedMs = 0;
    waiting = false;
    return true;
}

double MeasuringChain::freshSensor(Kst::DeviceAbstraction& da, const char* name, Kst::ULong index)
{
    const Kst::DAParameterIndex at(index, 0);
    // The request has to come before the read; the other way round, the result would date from
    // before this request.
    da.requestSensorReadById(da.getParameterId(name), at);
    return da.getParameterDoubleByName(name, at);
}

void MeasuringChain::setListedOutputsMute(double mute)
{
    Kst::OxaObject* zones = measuredObject("ZoneGains");
    if (!zones)
        return;
    for (int i = 0; i < listedOutputCount(); ++i)
        setMeasuredSv(*zones, std::string(channelPrefixes[outputChannel(m_state.levelAssistOutputs[i])]) + "Mute",
                      mute);
}

void MeasuringChain::listedBandLimits(Kst::OxaObject& crossover, float& lowest, float& highest)
{
    // The start values lie at the opposite ends, so that ordinary band limits replace them. With
    // no output listed they come back unchanged, lowest at 40000 and highest at 4.
    lowest = 40000;
    highest = 4;
    const MeasurementState& state = m_state;
    // Whole hertz, cut toward zero.
    for (int i = 0; i < listedOutputCount(); ++i) {
        const std::string& band = state.autoEqBandNames[state.levelAssistOutputs[i]];
        // Takes the smallest high-pass and the largest low-pass frequency. Bands of 80 to 1200 and
        // 1200 to 18000 give 80 and 18000; a limit of 79.9 counts as 79.
        lowest = std::min(lowest, static_cast<float>(static_cast<int>(measuredSv(crossover, band + "_HPFrequency"))));
        highest = std::max(highest, static_cast<float>(static_cast<int>(measuredSv(crossover, band + "_LPFrequency"))));
    }
}

void MeasuringChain::fixMeasurementPaths()
{
    const ModelPaths paths = getModelPaths();
    // Only files the application installed: never the working directory.
    if (!paths.dataFolder.empty()) {
        const std::string autoEq = paths.dataFolder + "/AutoEq/";
        m_state.recommendedCurvePath = autoEq + "TargetCurves/750PersonRoom.xml";
        m_state.reflectiveRoomCurvePath = autoEq + "TargetCurves/750PersonRoomDT.xml";
        m_state.micResponsePath = autoEq + "MicResponses/zelKm9.xml";
    }
    const std::string logFolder = paths.presetsFolder();
    // A folder of "." is the working directory; the debug path then stays unset.
    if (logFolder != ".")
        m_state.debugFilePath = logFolder + "/AutoEqWizardDebugOutput.txt";
}

void MeasuringChain::setMeasuredText(Kst::OxaObject& object, const std::string& name, const std::string& text)
{
    const Kst::GlobalAddress& requester = m_state.measurementRequester;
    object.getSv(object.getSvId(name, requester, true), requester)->setValueString(text, requester, true);
}

void MeasuringChain::commandMeasuringObject(const char* objectName, const char* daName, const char* parameter,
                                            double code)
{
    // A missing object or DA makes the command do nothing, so cancels can be sent without first
    // checking which configuration is loaded.
    if (Kst::DeviceAbstraction* da = measuringDA(objectName, daName))
        da->setParameterDoubleByName(parameter, code, Kst::DAParameterIndex(0, 0));
}

// True once the counted time exceeds the screen limit; exactly the limit is not enough. It shares
// its counter with measurementWaitOver, so one screen cannot time both independently.
bool MeasuringChain::screenTimeOver(unsigned long elapsedms)
{
    m_state.measurementElapsedMs += static_cast<std::uint32_t>(elapsedms);
    if (m_state.measurementElapsedMs <= WizardContext::TimedScreenMs)
        return false;
    m_state.measurementElapsedMs = 0;
    return true;
}

void MeasuringChain::cancelChirpGainMeasurement()
{
    commandMeasuringObject("FindChirpGain", "da_FindChirpGain", "p_FindChirpGainCommandInfo", CancelCommand);
}

void MeasuringChain::cancelLevelAssistMeasurement()
{
    commandMeasuringObject("LevelAssist", "da_LevelAssist", "p_LevelAssistCommandInfo", CancelCommand);
}

void MeasuringChain::cancelAutoEqMeasurement()
{
    // The restart code goes through this same parameter, so a cancel sent after a restart would
    // take its place.
    commandMeasuringObject("ViraRI", "da_AutoEq", "p_AutoEqCommandInfo", CancelCommand);
}
