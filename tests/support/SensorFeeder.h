#pragma once

#include "support/ModelHostProcess.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace KstTest {

// Gives a model host started with --sensor-reports sensor readings from a
// thread of its own, as the DSP would, every period: one report per reading
// ("Meters123 Channel_1_da_Level p_Level"), all with the round's value (the
// values, at least one, taken in turn round after round). Feeding ends with
// the feeder or when the host takes no more input.
class SensorFeeder
{
public:
    SensorFeeder(const ModelHostProcess& host, std::vector<std::string> readings, std::vector<double> values,
                 int periodMs);
    // Stops feeding.
    ~SensorFeeder();
    SensorFeeder(const SensorFeeder&) = delete;
    SensorFeeder& operator=(const SensorFeeder&) = delete;

    // Rounds written so far.
    long rounds() const { return m_rounds.load(); }

private:
    void run();

    const ModelHostProcess& m_host;
    const std::vector<std::string> m_readings;
    const std::vector<double> m_values;
    const int m_periodMs;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_rounds{0};
    std::thread m_thread;
};

} // namespace KstTest
