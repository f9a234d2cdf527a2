#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace Kst {
class DispatcherBase;
}

// Test-only (the host's "--sensor-reports"): reads lines from standard input
// and answers a sensor read of the running model with each, as the DSP would,
// on the model thread:
//
//   VD OBJECT DA PARAMETER VALUE [X [Y]]
//
// for example "Preset Meters123 Channel_1_da_Level p_Level -12.5". A line that
// names nothing that exists is reported on standard output and changes nothing.
class SensorReports
{
public:
    explicit SensorReports(Kst::DispatcherBase& dispatcher);
    // Stops reading; lines still queued on the dispatcher run or are cancelled with it.
    ~SensorReports();
    SensorReports(const SensorReports&) = delete;
    SensorReports& operator=(const SensorReports&) = delete;

    // Runs one report line on the running model; false, with the reason written
    // to standard output, when it cannot.
    static bool apply(const std::string& line);

private:
    void read();

    Kst::DispatcherBase& m_dispatcher;
    std::atomic<bool> m_stop{false};
    std::thread m_reader;
};
