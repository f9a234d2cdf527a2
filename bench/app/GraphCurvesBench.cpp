// The curve recomputations behind the equaliser and crossover graphs: what one
// changed band costs at a 1024 px wide plot.
#include "graphs/CrossoverResponse.h"
#include "graphs/FilterBank.h"
#include "graphs/FilterDesign.h"
#include "graphs/FilterMagnitude.h"

#include <benchmark/benchmark.h>

#include <QMap>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Both the sample count of an EQ curve and the width given to the crossover response, so the two
// groups of benchmarks work at the same plot size.
constexpr int PlotWidth = 1024;
constexpr int EqBands = 14;

// A parametric EQ's bank: bells and a shelf at each end, spread over the band.
FilterBank parametricBank()
{
    FilterBank bank;
    bank.filterFamily = 1;
    bank.setBandCount(EqBands);
    for (int i = 0; i < EqBands; ++i) {
        FilterBand& band = *bank.band(i);
        // Each centre is 1.45 times the one before: 30 Hz for band 0, 43.5 Hz for band 1, about
        // 3.76 kHz for band 13.
        band.frequency = 30.0f * std::pow(1.45f, static_cast<float>(i));
        // Boosts and cuts alternate with sizes cycling through 3 to 7 dB: +3, -4, +5, -6, +7, then
        // -3. No band is flat.
        band.gain = (i % 2 ? -1.0f : 1.0f) * (3.0f + static_cast<float>(i % 5));
        band.Q = 0.7f + 0.3f * static_cast<float>(i % 4);
        band.slope = 6.0f;
        band.type = i == 0 ? FilterBand::LowShelf : i == EqBands - 1 ? FilterBand::HighShelf : FilterBand::Bell;
    }
    return bank;
}

// One band's curve at every pixel, 20 Hz to 22 kHz, levels within +-20 dB.
void sampleEqBand(FilterBank& bank, int index, std::vector<float>& curve)
{
    // Must come before the loop: bandMagnitudeDb is given no band index. It also puts one filter
    // design into the cost of every curve.
    designBand(bank, index);
    const auto width = static_cast<float>(curve.size());
    for (std::size_t x = 0; x < curve.size(); ++x) {
        // The exponents are log10(20) and log10(1100), giving even steps in log frequency: x = 0
        // is 20 Hz, x = 512 about 663 Hz. Dividing by the width, not width - 1, leaves the last
        // pixel just short of 22 kHz.
        const float f = std::pow(10.0f, 3.0413923f * static_cast<float>(x) / width + 1.30103f);
        curve[x] = std::clamp(bandMagnitudeDb(bank, f), -20.0f, 20.0f);
    }
}

void BM_EqOneBandCurve(benchmark::State& state)
{
    FilterBank bank = parametricBank();
    std::vector<float> curve(PlotWidth);
    int band = 0;
    for (auto _ : state) {
        sampleEqBand(bank, band, curve);
        benchmark::DoNotOptimize(curve.data());
        // Taking the bands in turn averages shelves and bells into one figure.
        band = (band + 1) % EqBands;
    }
    state.SetItemsProcessed(state.iterations() * PlotWidth);
}
BENCHMARK(BM_EqOneBandCurve);

void BM_EqAllBandCurves(benchmark::State& state)
{
    FilterBank bank = parametricBank();
    std::vector<float> curve(PlotWidth);
    for (auto _ : state) {
        for (int band = 0; band < EqBands; ++band) {
            sampleEqBand(bank, band, curve);
            benchmark::DoNotOptimize(curve.data());
        }
    }
    // Items are curve points, as in the one-band run, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * PlotWidth * EqBands);
}
BENCHMARK(BM_EqAllBandCurves);

CrossoverResponse sixWayCrossover()
{
    CrossoverResponse response;
    response.width = PlotWidth;
    response.height = 300.0f;
    response.setBandCount(CrossoverResponse::MaxBands);
    // Indexed by band number, so it needs at least MaxBands entries.
    const char* slopes[] = {"BW 12", "LR 24", "BW 48", "LR 48", "BW 18", "LR 12"};
    for (int i = 0; i < CrossoverResponse::MaxBands; ++i) {
        response.resetBand(i);
        response.setHpFrequency(i, i == 0 ? 0.0f : 40.0f * std::pow(3.0f, static_cast<float>(i)));
        // Equals the next band's high-pass frequency, so neighbours meet: band 1 spans 120 to 360
        // Hz. The outermost edges get 0.
        response.setLpFrequency(i, i == CrossoverResponse::MaxBands - 1 ? 0.0f : 40.0f * std::pow(3.0f, i + 1.0f));
        response.setHpType(i, slopes[i]);
        // The next band's high-pass type, so both sides of a crossover point share one slope.
        response.setLpType(i, slopes[(i + 1) % CrossoverResponse::MaxBands]);
        response.setGain(i, -2.0f * static_cast<float>(i));
    }
    return response;
}

void BM_CrossoverOneBandCurve(benchmark::State& state)
{
    const CrossoverResponse response = sixWayCrossover();
    int band = 0;
    for (auto _ : state) {
        // The map is built and destroyed inside the loop, so both are timed.
        QMap<float, float> curve = response.bandCurve(band);
        benchmark::DoNotOptimize(curve);
        band = (band + 1) % CrossoverResponse::MaxBands;
    }
}
BENCHMARK(BM_CrossoverOneBandCurve);

void BM_CrossoverAllBandCurves(benchmark::State& state)
{
    const CrossoverResponse response = sixWayCrossover();
    for (auto _ : state) {
        for (int band = 0; band < CrossoverResponse::MaxBands; ++band) {
            QMap<float, float> curve = response.bandCurve(band);
            benchmark::DoNotOptimize(curve);
        }
    }
}
BENCHMARK(BM_CrossoverAllBandCurves);

} // namespace
