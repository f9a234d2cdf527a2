/*
 * Measures two things: sending an OxaValue through a stream and back, for a number and for a
 * string, and turning floats into text. The round trips use an in-memory stream that is reset on
 * each pass. The float formatting has an snprintf benchmark beside it that runs over the same
 * eight numbers for comparison.
 */
#include "values/OxaValue.h"
#include "values/TypeFunctions.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace Kst;

namespace {

// Reusable in-memory stream: writes append, reads consume, reset rewinds.
class LoopStream : public OxaStream
{
public:
    // The caller must not ask for more than was written since the last reset. After 8 bytes
    // written and 4 read, the position is 4 and 4 bytes remain.
    void readBytes(void* destination, ULong count) override
    {
        std::memcpy(destination, m_bytes.data() + m_position, count);
        m_position += count;
    }
    void writeBytes(const void* source, ULong count) override
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(source);
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
    }
    void reset()
    {
        // clear() keeps the vector's capacity, so later passes can write without allocating again.
        m_bytes.clear();
        m_position = 0;
    }

private:
    std::vector<unsigned char> m_bytes;
    std::size_t m_position = 0;
};

const float numbers[] = {0.5f, 100.0f, -12.25f, 3.14159f, 1e-7f, 48000.0f, -0.001f, 1e32f};

void BM_OxaValueRoundTripNumeric(benchmark::State& state)
{
    LoopStream stream;
    const OxaValue source(1000.25);
    OxaValue target;
    for (auto _ : state) {
        stream.reset();
        stream << source;
        stream >> target;
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(BM_OxaValueRoundTripNumeric);

void BM_OxaValueRoundTripString(benchmark::State& state)
{
    LoopStream stream;
    const OxaValue source(OxaString("Output 1 Gain"));
    OxaValue target;
    for (auto _ : state) {
        stream.reset();
        stream << source;
        stream >> target;
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(BM_OxaValueRoundTripString);

void BM_FormatFloatDefault(benchmark::State& state)
{
    const StringFormat format(6, StringFormat::StripZeros);
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask 7 wraps the index over the eight numbers, so 8 leads back to 0; it works
        // because the count is a power of two.
        OxaString text = toString(numbers[i++ & 7], format);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_FormatFloatDefault);

void BM_SnprintfFloat(benchmark::State& state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        char buffer[64];
        // The longest text comes from 1e32: 33 digits, the point and 6 decimals make 40
        // characters, well within the buffer.
        const int length = std::snprintf(buffer, sizeof(buffer), "%.6f", static_cast<double>(numbers[i++ & 7]));
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_SnprintfFloat);

} // namespace
