// How fast the link's records reach the controls bound to their state
// variable: the router hands each record to the controls of its binding.
// Measured with 500 live text controls of which five are bound to the
// record's state variable, beside five controls alone (what the other 495
// cost) and the bare signal with no control at all.
#include "BenchApplication.h"
#include "controls/Zq8TextSV.h"
#include "link/TCPAdaptor.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int RecordsPerIteration = 1000;
constexpr int MatchingControls = 5;

// Live controls: the first five bound to ZoneGains' Channel_1_Gain, the
// others to state variables of other objects.
std::vector<std::unique_ptr<Zq8TextSV>> liveControls(int count)
{
    std::vector<std::unique_ptr<Zq8TextSV>> controls;
    for (int i = 0; i < count; ++i) {
        auto control = std::make_unique<Zq8TextSV>();
        if (i < MatchingControls) {
            control->setPoName(QStringLiteral("ZoneGains"));
            control->setSvName(QStringLiteral("Channel_1_Gain"));
        } else {
            control->setPoName(QStringLiteral("GEQ%1").arg(i % 3 + 1));
            control->setSvName(QStringLiteral("Band_%1").arg(i));
        }
        controls.push_back(std::move(control));
    }
    return controls;
}

void BM_RecordsThroughTheControls(benchmark::State& state)
{
    KstBench::needApplication<QCoreApplication>("ControlFanOutBench");
    TCPAdaptor* link = TCPAdaptor::instance();
    const auto controls = liveControls(static_cast<int>(state.range(0)));
    // Two values in turn, so every record changes the matching controls' text.
    const DataFromDevice records[] = {{"ZoneGains", "Channel_1_Gain", "", "-1.0dB", "set"},
                                      {"ZoneGains", "Channel_1_Gain", "", "0.0dB", "set"}};
    for (auto _ : state) {
        for (int i = 0; i < RecordsPerIteration; ++i)
            emit link->dataAvailable(records[i % 2]);
    }
    if (!controls.empty() && controls.front()->value().isEmpty())
        state.SkipWithError("the matching controls took no record");
    state.SetItemsProcessed(state.iterations() * RecordsPerIteration);
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * RecordsPerIteration), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordsThroughTheControls)->Arg(0)->Arg(MatchingControls)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace
