// The measurement flows' shared state: name tables, the crossover band map,
// the level tables, the measurement mixer's routing and the object access
// every measuring hook goes through.

#include "wizard/zelMoravexWizard.h"

#include "abstractions/DeviceAbstraction.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/VD.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace {

// One supported crossover layout. Order and names use different indexes: order is read by
// measuring step, names by output number. For 11211 the order 1, 0, 2 with names Band_1, Band_2,
// Sub means Band_2 is measured first, then Band_1, then the sub.
struct BandMapRow
{
    // The value crossoverCodeOf computes; it is the lookup key, so it must be unique in the table.
    int code;
    // Output numbers from 0, filled up with -1. The first -1 ends the list for listedOutputCount
    // and advanceLevelAssistOutput, so no valid entry may follow it.
    std::array<int, MeasurementState::Rows> order;
    // Entries left out of an initializer are null pointers, which mapCrossoverBands turns into
    // empty strings.
    std::array<const char*, MeasurementState::Rows> names;
};

// The band names are SV name prefixes on the crossover: levelAssistBandLimits appends _HPFrequency
// and _LPFrequency to them.
constexpr const char* B1 = "Band_1";
constexpr const char* B2 = "Band_2";
constexpr const char* B3 = "Band_3";
constexpr const char* B4 = "Band_4";
constexpr const char* B5 = "Band_5";
constexpr const char* B6 = "Band_6";
// autoWireAutoEqMixer compares against this text to find the sub outputs, so the two spellings
// must agree.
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
// Indexed by output count less one. For three outputs 10 log10(3) is 4.8, which gives 6 + 4.8 =
// 10.8.
const float referenceLevelOffsets[MeasurementState::Rows] = {6.0f, 9.0f, 10.8f, 12.0f, 13.0f, 13.8f};

// Serves two purposes: the leading digit of the crossover code, and the number of mixer outputs
// the crossover takes up in autoWireAutoEqMixer.
constexpr Kst::UWord FormatAttributeId = 32768;
constexpr Kst::UWord NumMainCabinetsAttributeId = 32769;
constexpr Kst::UWord NumBandsAttributeId = 32770;
constexpr Kst::UWord SubFormatAttributeId = 32771;
constexpr Kst::UWord NumSubCabinetsAttributeId = 32772;

// Inputs 1 and 2 feed each output of the crossover, while 3 to 5 belong to its first, second and
// third output.
constexpr int MixerInputs = 5;
constexpr int MixerOutputs = 6;

// Builds an SV name with the output before the input: crosspoint(2, 4, "Mute") is
// Output_2_Input_4_Mute.
std::string crosspoint(int output, int input, const char* what)
{
    return "Output_" + std::to_string(output) + "_Input_" + std::to_string(input) + "_" + what;
}

} // namespace

// Indexed by the channel that outputChannel returns, not by output number or step. Mute or Gain is
// appended to form the SV name.
const char* const zelMoravexWizard::channelPrefixes[MeasurementState::Rows] = {
    "Channel_1_", "Channel_2_", "Channel_3_", "Channel_4_", "Channel_5_", "Channel_6_"};
// Entry i here and in autoEqObjectNames belong to the same row, so the tables must keep the same
// order. That order also decides which mixer outputs a crossover gets, as autoWireAutoEqMixer
// counts through it.
const char* const zelMoravexWizard::crossoverObjectNames[MeasurementState::Rows] = {
    "CrossoverIIR1", "CrossoverIIR2", "CrossoverIIR3", "CrossoverIIR4", "CrossoverIIR5", "CrossoverIIR6"};
const char* const zelMoravexWizard::autoEqObjectNames[MeasurementState::Rows] = {"AutoEQ1", "AutoEQ2", "AutoEQ3",
                                                                                 "AutoEQ4", "AutoEQ5", "AutoEQ6"};

// Copies the layout for a crossover code into the shared state that the level pass works from. An
// unknown code clears the order and the names, so the previous crossover's outputs cannot be
// measured by mistake.
void zelMoravexWizard::mapCrossoverBands(int code)
{
    MeasurementState& state = m_measurement;
    for (const BandMapRow& row : bandMap) {
        if (row.code != code)
            continue;
        state.levelAssistOutputs = row.order;
        // Assigning a null const char* to a std::string is undefined, so the unused names are
        // replaced by an empty text.
        for (int i = 0; i < MeasurementState::Rows; ++i)
            state.autoEqBandNames[i] = row.names[i] ? row.names[i] : "";
        return;
    }
    state.levelAssistOutputs.fill(-1);
    state.autoEqBandNames.fill(std::string());
    reportFlowError("Error: Unhandled Crossover Type.\\n      - Zadiv Aradez -");
}

// Picks the level targets for the number of outputs: 2 outputs give 15.0 and 9.0. Counts outside 1
// to 6 leave the previous values in place.
void zelMoravexWizard::setMeasurementLevels(int outputCount)
{
    if (outputCount < 1 || outputCount > MeasurementState::Rows)
        return;
    m_measurement.chirpTargetSnr = chirpTargetSnrs[outputCount - 1];
    m_measurement.referenceLevelOffset = referenceLevelOffsets[outputCount - 1];
}

// Joins five attributes as decimal digits: 2, 2, 1, 2 and 2 give 22122. Codes are unique as long
// as each attribute stays within 0 to 9.
int zelMoravexWizard::crossoverCodeOf(Kst::OxaObject& crossover)
{
    return crossover.getAttributeValue<Kst::UByte>(FormatAttributeId) * 10000
           + crossover.getAttributeValue<Kst::UByte>(NumMainCabinetsAttributeId) * 1000
           + crossover.getAttributeValue<Kst::UByte>(NumBandsAttributeId) * 100
           + crossover.getAttributeValue<Kst::UByte>(SubFormatAttributeId) * 10
           + crossover.getAttributeValue<Kst::UByte>(NumSubCabinetsAttributeId);
}

// Routes the measuring mixer to the selected crossover alone. It finds the crossover's first mixer
// output, mutes the whole matrix, sets the sub gains and then opens the needed crosspoints. A name
// that is not found is reported before anything is changed.
void zelMoravexWizard::autoWireAutoEqMixer(double subGainDb)
{
    Kst::VD* vd = measuredVD();
    if (!vd)
        return;
    const Kst::GlobalAddress& requester = m_measurement.measurementRequester;
    // The crossovers use consecutive mixer outputs, as many as their inputs.
    int offset = 0;
    bool found = false;
    for (const char* name : crossoverObjectNames) {
        if (!vd->hasObjectNamed(name, requester, true))
            continue;
        if (m_measurement.autoEqCrossoverName == name) {
            found = true;
            break;
        }
        // Each crossover present before the selected one moves it up by its format. With a format
        // 2 CrossoverIIR1 in front, CrossoverIIR2 starts at offset 2, that is at mixer output 3.
        offset += vd->getObjectByName(name, requester, true)->getAttributeValue<Kst::UByte>(FormatAttributeId);
    }
    if (!found) {
        reportFlowError("Error: AutoWiring Index Value//n Out of Bounds");
        return;
    }
    Kst::OxaObject* mixer = measuredObject("AutoEQMixer");
    if (!mixer)
        return;
    // All 30 crosspoints are muted and set to 0 dB first, so routes opened for a previously
    // measured crossover do not remain.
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
            // k is an output number, as autoEqBandNames is indexed that way. The gain is written
            // with the opposite sign: a compensation of 4.02 dB sets the sub channel to -4.02.
            const int channel = outputChannel(k);
            if (m_measurement.autoEqBandNames[k] == "Sub" && channel < MeasurementState::Rows)
                setMeasuredSv(*gains, std::string(channelPrefixes[channel]) + "Gain", -subGainDb);
        }
    }
    Kst::OxaObject& crossover = *vd->getObjectByName(m_measurement.autoEqCrossoverName, requester, true);
    const int format = crossover.getAttributeValue<Kst::UByte>(FormatAttributeId);
    for (int l = 0; l < format; ++l) {
        const int output = offset + l + 1;
        // With offset 2 and format 2, output 3 opens inputs 1, 2 and 3, and output 4 opens inputs
        // 1, 2 and 4. The range check below skips crosspoints the mixer does not have.
        for (int input : {1, 2, l + 3}) {
            if (output <= MixerOutputs && input <= MixerInputs)
                setMeasuredSv(*mixer, crosspoint(output, input, "Mute"), 0);
        }
    }
}

// Converts a meter reading to a whole code, dropping the fraction: 7.9 becomes 7. NaN, infinities
// and values that do not fit an int give -1, which matches none of the codes the timers test for.
int zelMoravexWizard::meterCode(double value)
{
    // Needed because casting such a double to int is undefined. The limits lie one beyond the int
    // range, as truncation still brings a value like 2147483647.5 to a valid int.
    if (!std::isfinite(value) || value <= static_cast<double>(std::numeric_limits<int>::min()) - 1.0
        || value >= static_cast<double>(std::numeric_limits<int>::max()) + 1.0)
        return -1;
    return static_cast<int>(value);
}

// Looks up VD 1 anew on each call. Loading a configuration during the flows can replace it, so
// callers should not hold the pointer from one tick to the next. Null when there is no device or
// no such VD.
Kst::VD* zelMoravexWizard::measuredVD()
{
    Kst::Device* device = getDevice();
    const Kst::GlobalAddress& requester = m_measurement.measurementRequester;
    if (!device || !device->getNode().hasVD(1, requester))
        return nullptr;
    return device->getNode().getVD(1, requester);
}

// Checks that the name exists before fetching it. Null covers both a missing VD and a missing
// object, so one test is enough for callers.
Kst::OxaObject* zelMoravexWizard::measuredObject(const std::string& name)
{
    Kst::VD* vd = measuredVD();
    const Kst::GlobalAddress& requester = m_measurement.measurementRequester;
    if (!vd || !vd->hasObjectNamed(name, requester, true))
        return nullptr;
    return vd->getObjectByName(name, requester, true);
}

// Null when the object is missing. The lookup depends on the configuration loaded at that moment,
// so the measuring DAs are searched for at each use.
Kst::DeviceAbstraction* zelMoravexWizard::measuringDA(const char* objectName, const char* daName)
{
    Kst::OxaObject* object = measuredObject(objectName);
    return object ? object->getDAByName(daName) : nullptr;
}

// Writes an SV by name with the value in its units. The name is not checked beforehand, so pass
// one that the object has.
void zelMoravexWizard::setMeasuredSv(Kst::OxaObject& object, const std::string& name, double value)
{
    const Kst::GlobalAddress& requester = m_measurement.measurementRequester;
    object.getSv(object.getSvId(name, requester, true), requester)->setValueUnits(value, requester, true);
}

// Read counterpart of setMeasuredSv, with the same requirement on the name.
double zelMoravexWizard::measuredSv(Kst::OxaObject& object, const std::string& name)
{
    const Kst::GlobalAddress& requester = m_measurement.measurementRequester;
    return object.getSv(object.getSvId(name, requester, true), requester)->getValueUnits(requester, false);
}

// Counts entries up to the first negative one: 1, 0, 2, -1, -1, -1 gives 3. Loops over the listed
// outputs depend on this to avoid passing -1 to outputChannel.
int zelMoravexWizard::listedOutputCount() const
{
    int count = 0;
    while (count < MeasurementState::Rows && m_measurement.levelAssistOutputs[count] >= 0)
        ++count;
    return count;
}

// Blocks the calling thread unless m_measurementSleeper is set, which then takes the place of the
// real delay.
void zelMoravexWizard::sleepMeasurement(unsigned milliseconds)
{
    if (m_measurementSleeper)
        m_measurementSleeper(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Adds the tick to the measurement clock in all cases, so levelAssistTimer must not add it again.
// Without a wait pending it returns true at once.
bool zelMoravexWizard::measurementWaitOver(unsigned long elapsedms, bool& waiting)
{
    m_measurement.measurementElapsedMs += static_cast<std::uint32_t>(elapsedms);
    if (!waiting)
        return true;
    // The limit is exclusive: with 100 ms ticks the wait ends on the third one, at 300.
    if (m_measurement.measurementElapsedMs <= 200)
        return false;
    // Restarting the clock keeps the wait from counting towards the 25 s limit. The flag is the
    // caller's own, taken by reference, so clearing it lets the following ticks pass directly.
    m_measurement.measurementElapsedMs = 0;
    waiting = false;
    return true;
}
