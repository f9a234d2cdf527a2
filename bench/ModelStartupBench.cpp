#include "common/ModelPaths.h"
#include "runtime/ModelRuntime.h"

#include "QuietOutput.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>
#include <string>

namespace {

// The shipped resources, without a presets database.
void usePaths()
{
    setModelPaths(ModelPaths::inXmlFolder(std::string(MORAVEX_RESOURCES_DIR) + "/xml/", std::string()));
}

// Registration and every definition file, as when the model thread starts.
void BM_ModelThreadStartAndFinish(benchmark::State& state)
{
    usePaths();
    QuietOutput quiet;
    for (auto _ : state) {
        onModelThreadStarted();
        onModelThreadFinished();
        quiet.sink.str(std::string());
    }
}
BENCHMARK(BM_ModelThreadStartAndFinish)->Unit(benchmark::kMicrosecond);

// The design read and built into a running device, then torn down again.
void BM_ModelStartAndStop(benchmark::State& state)
{
    usePaths();
    QuietOutput quiet;
    onModelThreadStarted();
    for (auto _ : state) {
        benchmark::DoNotOptimize(startModelDevice());
        stopModelDevice();
        quiet.sink.str(std::string());
    }
    onModelThreadFinished();
}
BENCHMARK(BM_ModelStartAndStop)->Unit(benchmark::kMicrosecond);

// The whole start-up a user waits for when picking the offline processor
// for the first time.
void BM_ModelStartUpFromNothing(benchmark::State& state)
{
    usePaths();
    QuietOutput quiet;
    for (auto _ : state) {
        onModelThreadStarted();
        benchmark::DoNotOptimize(startModelDevice());
        state.PauseTiming();
        stopModelDevice();
        onModelThreadFinished();
        quiet.sink.str(std::string());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ModelStartUpFromNothing)->Unit(benchmark::kMicrosecond);

} // namespace
