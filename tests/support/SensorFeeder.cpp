/*
 * Writes "Preset" lines to a model host from a background thread that the constructor starts and
 * the destructor stops and joins, with atomics carrying the stop flag and round count between
 * threads.
 */
#include "support/SensorFeeder.h"

#include <chrono>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace KstTest {

SensorFeeder::SensorFeeder(const ModelHostProcess& host, std::vector<std::string> readings, std::vector<double> values,
                           int periodMs)
    : m_host(host)
    , m_readings(std::move(readings))
    , m_values(std::move(values))
    , m_periodMs(periodMs)
    , m_thread([this] { run(); })
{
}

SensorFeeder::~SensorFeeder()
{
    m_stop = true;
    m_thread.join();
}

void SensorFeeder::run()
{
    auto next = std::chrono::steady_clock::now();
    for (long round = 0; !m_stop; ++round) {
        std::ostringstream value;
        value.imbue(std::locale::classic());
        // With two values, rounds 0, 1 and 2 send the first, second and first again.
        value << m_values[static_cast<std::size_t>(round) % m_values.size()];
        try {
            for (const std::string& reading : m_readings)
                m_host.tell("Preset " + reading + " " + value.str());
        } catch (const std::runtime_error&) {
            return; // the host is gone
        }
        m_rounds = round + 1;
        // Stepping from the previous due time keeps slow writes from stretching the period.
        next += std::chrono::milliseconds(m_periodMs);
        std::this_thread::sleep_until(next);
    }
}

} // namespace KstTest
