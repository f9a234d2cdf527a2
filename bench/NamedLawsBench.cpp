/*
 * Times stepping a value and formatting it for two control laws fetched by name from the registry.
 * The small benchmark functions only choose a law and a value; bumpOneStep and showValue hold the
 * timed loops. Lookup happens before the loop, so it isn't measured.
 */
#include "laws/ControlLawRegistry.h"
#include "laws/ControlLawStringFormat.h"
#include "laws/ZelLawRegistration.h"
#include "laws/zelMcControlLaw.h"

#include <benchmark/benchmark.h>

namespace {

const Kst::zelMcControlLaw<float>& zelLaw(const char* name)
{
    // A static initialiser runs once per process, so the laws are registered on the first call,
    // before any lookup, and not again for later ones.
    static const bool registered = [] {
        Kst::registerZelControlLaws();
        return true;
    }();
    (void)registered;
    // Casting to a reference throws std::bad_cast if the name belongs to another kind of law.
    return dynamic_cast<const Kst::zelMcControlLaw<float>&>(*Kst::getControlLawByName(name));
}

void bumpOneStep(benchmark::State& state, const char* name, float start)
{
    const auto& law = zelLaw(name);
    bool up = true;
    for (auto _ : state) {
        // Every pass starts again from the same value, so steps don't add up: from 1234 one pass
        // goes up, and the next goes down from 1234 again.
        float value = start;
        law.bump(up ? 1 : -1, law.minimum(), law.maximum(), false, false, value);
        up = !up;
        benchmark::DoNotOptimize(value);
    }
}

void showValue(benchmark::State& state, const char* name, float value)
{
    const auto& law = zelLaw(name);
    const Kst::ControlLawStringFormat format(6, 0x30001);
    for (auto _ : state) {
        Kst::OxaString text = law.toString(value, law.minimum(), law.maximum(), false, false, format);
        benchmark::DoNotOptimize(text);
    }
}

void BM_CrossoverBump(benchmark::State& state)
{
    bumpOneStep(state, "zelCrossOverFrequency", 1234.0f);
}

void BM_CrossoverToString(benchmark::State& state)
{
    showValue(state, "zelCrossOverFrequency", 1234.0f);
}

void BM_DelayBump(benchmark::State& state)
{
    bumpOneStep(state, "zelDelay", 56250.0f);
}

void BM_DelayToString(benchmark::State& state)
{
    showValue(state, "zelDelay", 1000.0f);
}

BENCHMARK(BM_CrossoverBump);
BENCHMARK(BM_CrossoverToString);
BENCHMARK(BM_DelayBump);
BENCHMARK(BM_DelayToString);

} // namespace
