/*
 * Times building the default configuration, with template loading and the making of the input kept
 * outside the measured loop.
 */
#include "config/MoravexConfigBuilder.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

// One full build of the shipped default BuilderConfig.
static void BM_BuildDefaultConfig(benchmark::State& state)
{
    MoravexConfigBuilder builder;
    if (!builder.loadTemplates(MoravexConfigBuilder::templatesPath(MORAVEX_RESOURCES_DIR))) {
        state.SkipWithError("templates not found");
        return;
    }
    const Json::Value config = builder.defaultConfig();
    // Reused by all iterations, so later builds write into an already filled value.
    Json::Value output;
    for (auto _ : state) {
        // Taken anew and held for each iteration, so its cost is measured too.
        auto session = builder.lockSession();
        if (!builder.buildConfig(output, config)) {
            state.SkipWithError("build failed");
            break;
        }
        benchmark::DoNotOptimize(output);
    }
}
BENCHMARK(BM_BuildDefaultConfig)->Unit(benchmark::kMicrosecond);
