#include "console/Console.h"
#include "definitions/OxaObjectStructure.h"
#include "definitions/SVDefinition.h"
#include "laws/BuiltInControlLaws.h"
#include "laws/ControlLawRegistry.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "objects/OxaObjectSettings.h"
#include "objects/VD.h"

#include "../tests/support/CountingAllocator.h"

#include <benchmark/benchmark.h>
#include <memory>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kst;

// A device with VD 1 "Preset" holding Gain1 with the float SV Level (dB law,
// -60 to 12), as a console client addresses it.
struct BenchDevice
{
    BenchDevice()
    {
        if (!hasControlLaw(1606))
            registerBuiltInControlLaws();
        device.getNode().startup();
        OxaObjectStructure empty;
        auto ownedPreset = std::make_unique<VD>(1, 1111, "Preset", &empty);
        VD* preset = ownedPreset.get();
        device.getNode().addVD(std::move(ownedPreset));
        OxaObjectStructure structure;
        structure.addChild(std::make_unique<SVDefinition<float>>(1, 1606, "Level", "", SVDefinitionBase::FlagInPreset,
                                                                 7, -60.0f, 12.0f, 0.0f));
        auto ownedGain = std::make_unique<OxaObject>(1, 1700, "Gain1", &structure);
        OxaObject* gain = ownedGain.get();
        preset->addChild(std::move(ownedGain));
        gain->init(OxaObjectSettings());
        preset->setActive(true);
    }

    Device device{1, 0, 1110, "Box"};
};

// Runs one line per iteration; reports the allocations per line.
void runLines(benchmark::State& state, const std::string& first, const std::string& second)
{
    BenchDevice model;
    Console console(model.device.getInterface(), false);
    for (int warm = 0; warm < 3; ++warm) {
        console.processCommand(first);
        console.processCommand(second);
    }
    long lines = 0;
    KstTest::AllocationCounter counter;
    for (auto _ : state) {
        benchmark::DoNotOptimize(console.processCommand((lines++ & 1) ? second : first).data());
    }
    state.counters["allocs_per_line"] =
        benchmark::Counter(static_cast<double>(counter.count()), benchmark::Counter::kAvgIterations);
}

void BM_ConsoleGetFloatByAbsolutePath(benchmark::State& state)
{
    runLines(state, "get \\\\Preset\\Gain1\\SV\\Level", "get \\\\Preset\\Gain1\\SV\\Level");
}
BENCHMARK(BM_ConsoleGetFloatByAbsolutePath);

// Alternates two values so that every set changes the SV.
void BM_ConsoleSetFloatByAbsolutePath(benchmark::State& state)
{
    runLines(state, "set \\\\Preset\\Gain1\\SV\\Level -6.5", "set \\\\Preset\\Gain1\\SV\\Level -3");
}
BENCHMARK(BM_ConsoleSetFloatByAbsolutePath);

const int Subscribers = 100;

// Counts the notification lines instead of queueing them.
class CountingConsole : public Console
{
public:
    using Console::Console;
    void output(const std::string& text) override
    {
        ++lines;
        bytes += text.size();
    }
    long lines = 0;
    long bytes = 0;
};

// One console sets Level, alternating two values so that every set changes
// it, while the subscribers hear each set. Reports the lines built per set.
template <class Subscriber, class Drain>
void runFanOut(benchmark::State& state, Drain drain)
{
    BenchDevice model;
    std::vector<std::unique_ptr<Subscriber>> subscribers;
    for (int i = 0; i < Subscribers; ++i) {
        subscribers.push_back(std::make_unique<Subscriber>(model.device.getInterface(), true));
        subscribers.back()->processCommand("sub \\\\Preset\\Gain1\\SV\\Level");
    }
    Console setter(model.device.getInterface(), false);
    const std::string lines[] = {"set \\\\Preset\\Gain1\\SV\\Level -6.5", "set \\\\Preset\\Gain1\\SV\\Level -3"};
    long sets = 0;
    long heard = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(setter.processCommand(lines[sets++ & 1]).data());
        for (auto& subscriber : subscribers)
            heard += drain(*subscriber);
    }
    state.counters["lines_per_set"] = benchmark::Counter(static_cast<double>(heard) / static_cast<double>(sets));
}

void BM_SetFannedOutTo100Subscribers(benchmark::State& state)
{
    runFanOut<CountingConsole>(state, [](CountingConsole& console) {
        const long lines = console.lines;
        console.lines = 0;
        return lines;
    });
}
BENCHMARK(BM_SetFannedOutTo100Subscribers);

// The same with each subscriber's output queue filled and emptied, as a
// connection's writer would.
void BM_SetFannedOutTo100QueuedSubscribers(benchmark::State& state)
{
    std::string line;
    runFanOut<Console>(state, [&line](Console& console) {
        long lines = 0;
        while (console.takeOutput(line))
            ++lines;
        return lines;
    });
}
BENCHMARK(BM_SetFannedOutTo100QueuedSubscribers);

} // namespace
