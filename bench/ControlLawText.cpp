/*
 * Times turning a gain value into text, reading that text back, and both together, with a C
 * library round trip as the yardstick. Each law benchmark builds its own law before its loop, so
 * construction stays out of the measured time. They share one value and one console format, which
 * keeps their figures comparable.
 */
#include "laws/ControlLaw.h"
#include "laws/UnitFamilies.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using Kst::ControlLaw;
using Kst::ControlLawStringFormat;
using Kst::OutValue;

// A gain law as the registrations build it: dB units, one decimal, no trimming.
std::unique_ptr<ControlLaw<float>> gainLaw()
{
    auto law =
        std::make_unique<ControlLaw<float>>(Kst::dbUnits(), -200.0f, 200.0f, OutValue<float>(), OutValue<float>());
    law->getFormat().setPrecision(1);
    law->getFormat().setStripZeros(false);
    return law;
}

const ControlLawStringFormat ConsoleFormat(6, 0x30001);
const float Value = -12.5f;

void LawToString(benchmark::State& state)
{
    const auto law = gainLaw();
    for (auto _ : state) {
        Kst::OxaString text = law->toString(Value, -200.0f, 200.0f, false, false, ConsoleFormat);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(LawToString);

void LawFromString(benchmark::State& state)
{
    const auto law = gainLaw();
    // The text is made once, ahead of the loop, so that only the parsing is measured.
    const Kst::OxaString text = law->toString(Value, -200.0f, 200.0f, false, false, ConsoleFormat);
    for (auto _ : state) {
        float value = law->fromString(text);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(LawFromString);

void LawTextRoundTrip(benchmark::State& state)
{
    const auto law = gainLaw();
    for (auto _ : state) {
        // Formatting sits inside the loop here, unlike in LawFromString, so each pass pays for
        // both directions and can be set against SnprintfStrtodRoundTrip.
        Kst::OxaString text = law->toString(Value, -200.0f, 200.0f, false, false, ConsoleFormat);
        float value = law->fromString(text);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(LawTextRoundTrip);

// The reference: the same number printed and read back with the C library.
void SnprintfStrtodRoundTrip(benchmark::State& state)
{
    for (auto _ : state) {
        char buffer[64];
        float number = Value;
        // Makes the compiler treat the number as unknown; otherwise it could work out the text for
        // the constant -12.5 in advance. The result, "-12.5", takes 6 bytes of the buffer with its
        // terminator.
        benchmark::DoNotOptimize(number);
        std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(number));
        double value = std::strtod(buffer, nullptr);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(SnprintfStrtodRoundTrip);

} // namespace
