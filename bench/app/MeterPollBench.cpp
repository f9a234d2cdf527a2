// A screen's worth of meters on one link: 64 meters poll the model host while
// its sensors are fed every 10 ms, as the DSP would feed them.
//  - updates per second each meter receives (the fewest and the mean; the
//    100 ms poll allows 10) and the GUI thread's processor time per update
//    (link, meters and event loop together);
//  - the GUI thread's cost of one reading reaching the 64 meters, without
//    the socket.
#include "BenchApplication.h"
#include "appsupport/ClientSandbox.h"
#include "appsupport/EventWait.h"
#include "appsupport/HostLogin.h"
#include "appsupport/SharedModelHost.h"
#include "controls/Zq8Meter.h"
#include "link/TCPAdaptor.h"
#include "support/SensorFeeder.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int MeterCount = 64;
constexpr int FeedPeriodMs = 10;
constexpr int WindowMs = 3000;

struct MeterBinding
{
    QString poName;
    QString svName;
    // The sensor report that feeds it, without its value.
    std::string reading;
};

// Every level, gain-reduction and threshold meter of the default build, then
// clip indicators up to 64.
std::vector<MeterBinding> meterBindings()
{
    std::vector<MeterBinding> list;
    const auto levels = [&list](const char* object, int channels, const char* sv, const char* da) {
        for (int channel = 1; channel <= channels; ++channel) {
            const QString svName = QStringLiteral("Channel_%1_%2").arg(channel).arg(QLatin1String(sv));
            list.push_back({QLatin1String(object), svName,
                            std::string(object) + " Channel_" + std::to_string(channel) + "_" + da + " p_Level"});
        }
    };
    levels("InputMeters", 7, "Level", "da_Level");
    levels("Meters123", 3, "Level", "da_Level");
    levels("MetersABC", 3, "Level", "da_Level");
    levels("MidMeters", 6, "Level", "da_Level");
    levels("OutputMeters", 6, "Level", "da_Level");
    for (int n = 1; n <= 6; ++n) {
        const std::string limiter = "Limiter" + std::to_string(n);
        const std::string compressor = "CompressorMid" + std::to_string(n);
        list.push_back({QString::fromStdString(limiter), "GainReductionMeter", limiter + " da_Limiter p_GainReduction"});
        list.push_back({QString::fromStdString(limiter), "ThresholdMeter", limiter + " da_Limiter p_ThresholdMeter"});
        list.push_back({QString::fromStdString(compressor), "GainReductionMeter",
                        compressor + " da_Compressor p_GainReduction"});
        list.push_back({QString::fromStdString(compressor), "ThresholdMeter",
                        compressor + " da_Compressor p_ThresholdMeter"});
    }
    levels("InputMeters", 7, "Clip", "da_ClipMeter");
    levels("MidMeters", 6, "Clip", "da_ClipMeter");
    levels("Meters123", 3, "Clip", "da_ClipMeter");
    list.resize(MeterCount);
    return list;
}

// Meters on the output meters' scale, one per binding.
std::vector<std::unique_ptr<Zq8Meter>> outputMeters(const std::vector<MeterBinding>& bindings)
{
    std::vector<std::unique_ptr<Zq8Meter>> meters;
    for (const MeterBinding& binding : bindings) {
        auto meter = std::make_unique<Zq8Meter>();
        meter->setRangeBounaryValues({-120, -48, -30, 0});
        meter->setRangeLengthsInPercentage({5.88, 5.88, 88.24});
        meter->setCppSignalThreshold(-48);
        meter->setPoName(binding.poName);
        meter->setSvName(binding.svName);
        meters.push_back(std::move(meter));
    }
    return meters;
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The application's link logged in to the shared host, 64 meters on it.
struct MeteredLink
{
    MeteredLink()
    {
        TCPAdaptor* link = TCPAdaptor::instance();
        if (!link->isReady() && !KstTest::logInToSharedHost(*link))
            throw std::runtime_error("the link did not log in");
        bindings = meterBindings();
        meters = outputMeters(bindings);
        updates.assign(bindings.size(), 0);
        QObject::connect(link, &TCPAdaptor::dataAvailable, &counting, [this](const DataFromDevice& record) {
            for (std::size_t i = 0; i < bindings.size(); ++i) {
                if (record.poName == bindings[i].poName && record.svName == bindings[i].svName)
                    ++updates[i];
            }
        });
    }
    ~MeteredLink()
    {
        meters.clear();
        TCPAdaptor::instance()->doDisconnect();
        KstTest::waitUntil([] { return !TCPAdaptor::instance()->isConnected(); });
    }

    std::vector<std::string> readings() const
    {
        std::vector<std::string> all;
        for (const MeterBinding& binding : bindings)
            all.push_back(binding.reading);
        return all;
    }

    KstTest::ClientSandbox sandbox;
    std::vector<MeterBinding> bindings;
    std::vector<std::unique_ptr<Zq8Meter>> meters;
    std::vector<long> updates;
    QObject counting;
};

void BM_SixtyFourMetersFedEvery10ms(benchmark::State& state)
{
    KstBench::needApplication<QCoreApplication>("MeterPollBench");
    MeteredLink screen;
    KstTest::SensorFeeder feeder(KstTest::SharedModelHost::get(), screen.readings(), {-12.5, -20, -6, -0.5},
                                 FeedPeriodMs);
    if (!KstTest::waitUntil([&] { return std::all_of(screen.updates.begin(), screen.updates.end(),
                                                     [](long n) { return n > 0; }); },
                            30000))
        throw std::runtime_error("not every meter was answered");

    double fewestPerSecond = 1e9;
    double meanPerSecond = 0;
    double guiSecondsPerUpdate = 0;
    for (auto _ : state) {
        std::fill(screen.updates.begin(), screen.updates.end(), 0);
        const double cpuBefore = threadSeconds();
        KstTest::runEvents(WindowMs);
        const double cpu = threadSeconds() - cpuBefore;
        long total = 0;
        for (long n : screen.updates) {
            total += n;
            fewestPerSecond = std::min(fewestPerSecond, n * 1000.0 / WindowMs);
        }
        meanPerSecond = static_cast<double>(total) * 1000.0 / WindowMs / MeterCount;
        guiSecondsPerUpdate = total > 0 ? cpu / static_cast<double>(total) : 0;
    }
    state.counters["fewest_updates_per_s"] = fewestPerSecond;
    state.counters["mean_updates_per_s"] = meanPerSecond;
    state.counters["gui_us_per_update"] = guiSecondsPerUpdate * 1e6;
}
BENCHMARK(BM_SixtyFourMetersFedEvery10ms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One reading handed to the 64 meters as the link hands it on: each looks at
// it, the one it belongs to scales and shows it.
void BM_OneReadingThroughSixtyFourMeters(benchmark::State& state)
{
    KstBench::needApplication<QCoreApplication>("MeterPollBench");
    KstTest::ClientSandbox sandbox;
    const std::vector<MeterBinding> bindings = meterBindings();
    const std::vector<std::unique_ptr<Zq8Meter>> meters = outputMeters(bindings);
    const char* const values[] = {"-12.5dB", "-20.0dB", "-6.0dB", "-0.5dB"};
    std::size_t n = 0;
    for (auto _ : state) {
        const MeterBinding& binding = bindings[n % bindings.size()];
        emit TCPAdaptor::instance()->dataAvailable(
            DataFromDevice(binding.poName, binding.svName, QString(), values[n % 4], QStringLiteral("asyncget")));
        ++n;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_OneReadingThroughSixtyFourMeters);

} // namespace
