#pragma once

#include "values/OxaType.h"
#include "wizard/MeasurementState.h"

#include <cstdint>
#include <string>

class WizardContext;

namespace Kst {
class DeviceAbstraction;
class OxaObject;
class VD;
} // namespace Kst

// What the measurement flows share: their state, the measuring chain's
// objects (the signal chain built for measuring) and the routing, band map,
// levels and commands they all use. Every object of the chain is reached as
// the measurement's requester; a missing device, object or DA is answered
// with null and left alone.
class MeasuringChain
{
public:
    // The measuring band's limits without a crossover's own.
    static constexpr float LowestBandHz = 40;
    static constexpr float HighestBandHz = 12000;
    // A measuring object's answer is given up after this long.
    static constexpr std::uint32_t AnswerLimitMs = 25000;

    // The titles of the problem screens, shared by the level matching and
    // the room measurement.
    static constexpr const char* NoMicTitle = "No RTA mic detected.\\nCheck connection.";
    static constexpr const char* ClipTitle = "RTA Mic Input clip detected.";
    static constexpr const char* SignalNotHeardTitle = "Test signal not detected.";
    static constexpr const char* HighNoiseTitle = "Background noise level has increased too much.";
    static constexpr const char* TooMuchNoiseTitle = "Environment too noisy.";
    static constexpr const char* SignalNotEnoughTitle = "Test signal level too low.";

    // Per output channel 0..5: the SV-name prefix in "ZoneGains" and "OutputGains".
    static const char* const channelPrefixes[MeasurementState::Rows];
    // Per row 0..5: the crossover and the room-EQ object of that row.
    static const char* const crossoverObjectNames[MeasurementState::Rows];
    static const char* const autoEqObjectNames[MeasurementState::Rows];

    explicit MeasuringChain(WizardContext& context);

    MeasurementState& state() { return m_state; }

    // Measuring order and band names of a crossover code; any code outside the
    // table clears both and reports the flow error.
    void mapCrossoverBands(int code);
    // Target SNR of the search and the reference offset for a crossover of
    // that many outputs (1..6); other counts keep the values.
    void setMeasurementLevels(int outputCount);
    // Routes the measurement mixer to the selected crossover alone and gives
    // its Sub outputs -subGainDb.
    void autoWireAutoEqMixer(double subGainDb);
    // The Mute SV of every listed output in "ZoneGains", when it exists.
    void setListedOutputsMute(double mute);
    // Lowest high-pass and highest low-pass of the listed outputs' bands.
    void listedBandLimits(Kst::OxaObject& crossover, float& lowest, float& highest);
    // How many outputs the measuring order lists (up to the first -1).
    int listedOutputCount() const;
    int outputChannel(int outputIndex) const { return m_state.autoEqObjectIndex + outputIndex; }

    // The running configuration's virtual device, null without one.
    Kst::VD* measuredVD();
    // An object of it, null when the device or the object is missing.
    Kst::OxaObject* measuredObject(const std::string& name);
    // That object's DA, null when either is missing.
    Kst::DeviceAbstraction* measuringDA(const char* objectName, const char* daName);
    void setMeasuredSv(Kst::OxaObject& object, const std::string& name, double value);
    double measuredSv(Kst::OxaObject& object, const std::string& name);
    void setMeasuredText(Kst::OxaObject& object, const std::string& name, const std::string& text);
    // A measuring object's command, when the object is there.
    void commandMeasuringObject(const char* objectName, const char* daName, const char* parameter, double code);
    // The running measurement of each measuring object stopped.
    void cancelChirpGainMeasurement();
    void cancelLevelAssistMeasurement();
    void cancelAutoEqMeasurement();

    // Counts the elapsed time; false while a command's answer is awaited.
    bool measurementWaitOver(unsigned long elapsedms, bool& waiting);
    // Counts a screen's minimum time of a second; true once it is over.
    bool screenTimeOver(unsigned long elapsedms);

    // A sensor parameter's element (index, 0) read afresh from the DSP.
    static double freshSensor(Kst::DeviceAbstraction& da, const char* name, Kst::ULong index = 0);
    // A result meter's code; a value that is no finite int is -1, which no code uses.
    static int meterCode(double value);

private:
    // The curve files and the debug file, fixed when the wizard is made.
    void fixMeasurementPaths();

    WizardContext& m_context;
    MeasurementState m_state;
};
