/*
 * Computes the level curve of a crossover band from its gain and its two filters. The setters
 * limit incoming values and store them in the band records; bandCurve then walks the pixel columns
 * and sends each through xToFrequency, bandLevel and levelToY. The mappings depend on width and
 * height, which the owner has to set beforehand.
 */
#include "graphs/CrossoverResponse.h"

#include <algorithm>
#include <cmath>

namespace {

// log10(20000 / 16): the decades the crossover axis spans.
constexpr float CrossoverAxisDecades = 3.09691f;

struct SlopeName
{
    const char* text;
    int kind;
};

// The numbers carry the filter order that filterMagnitude derives from them: the order minus 1 for
// BW (BW 24 is order 4, kind 3) and 7 plus half the order for LR (LR 24 is kind 9).
constexpr SlopeName SlopeNames[] = {
    {"BW 6", 0},  {"BW 12", 1}, {"BW 18", 2}, {"BW 24", 3}, {"BW 30", 4},  {"BW 36", 5},
    {"BW 42", 6}, {"BW 48", 7}, {"LR 12", 8}, {"LR 24", 9}, {"LR 36", 10}, {"LR 48", 11}};

constexpr int LastButterworthKind = 7;
constexpr int LastLinkwitzRileyKind = 11;

} // namespace

int CrossoverResponse::slopeKind(const QString& text)
{
    for (const SlopeName& name : SlopeNames) {
        if (text == QLatin1String(name.text))
            return name.kind;
    }
    return -1;
}

// At the corner, x = 1, a Butterworth kind gives 0.707 (-3 dB) and a Linkwitz-Riley kind 0.5 (-6
// dB). One octave out, x = 2, kind 3 gives 1 / sqrt(1 + 2^8) = 0.062, about -24 dB.
float CrossoverResponse::filterMagnitude(int kind, float x)
{
    const double ratio = x;
    if (kind >= 0 && kind <= LastButterworthKind) {
        // Butterworth of order kind + 1.
        return static_cast<float>(1.0 / std::sqrt(1.0 + std::pow(ratio, 2 * (kind + 1))));
    }
    if (kind > LastButterworthKind && kind <= LastLinkwitzRileyKind) {
        // Linkwitz-Riley: the square of the Butterworth of half the order.
        return static_cast<float>(1.0 / (1.0 + std::pow(ratio, 2 * (kind - LastButterworthKind))));
    }
    return 1.0f;
}

int CrossoverResponse::bandCount() const
{
    return m_bands.count();
}

bool CrossoverResponse::setBandCount(int count)
{
    return m_bands.setCount(count);
}

CrossoverBand* CrossoverResponse::band(int index)
{
    return m_bands.at(index);
}

const CrossoverBand* CrossoverResponse::band(int index) const
{
    return m_bands.at(index);
}

void CrossoverResponse::resetBand(int index)
{
    if (CrossoverBand* b = band(index)) {
        b->gain = 0.0f;
        // High-pass at the top and low-pass at the bottom: the two first-order slopes together
        // stay below 0.001, so the curve lies on the -60 dB floor until other values come.
        b->hpFrequency = HighestFrequency;
        b->lpFrequency = 20.0f;
        b->hpType = 0;
        b->lpType = 0;
        b->polarity = 0;
    }
}

namespace {

// Stores value in field unless it is there already; says whether it stored.
bool storeChanged(float& field, float value)
{
    if (value == field)
        return false;
    field = value;
    return true;
}

float limitFrequency(float hz)
{
    return hz > CrossoverResponse::HighestFrequency ? CrossoverResponse::HighestFrequency
                                                    : std::max(hz, CrossoverResponse::LowestFrequency);
}

} // namespace

bool CrossoverResponse::setHpFrequency(int index, float hz)
{
    // Limiting comes before the comparison: 30000 Hz and then 25000 Hz both end as 20000, so the
    // second call reports no change.
    CrossoverBand* b = band(index);
    return b && storeChanged(b->hpFrequency, limitFrequency(hz));
}

bool CrossoverResponse::setLpFrequency(int index, float hz)
{
    CrossoverBand* b = band(index);
    // 0 has to be caught before the limit, which would turn it into 16 Hz, the narrowest setting
    // instead of the widest.
    return b && storeChanged(b->lpFrequency, hz == 0.0f ? HighestFrequency : limitFrequency(hz));
}

bool CrossoverResponse::setGain(int index, float dB)
{
    CrossoverBand* b = band(index);
    return b && storeChanged(b->gain, dB > HighestLevel ? HighestLevel : std::max(dB, LowestLevel));
}

bool CrossoverResponse::setHpType(int index, const QString& text)
{
    CrossoverBand* b = band(index);
    const int kind = slopeKind(text);
    if (!b || kind == b->hpType)
        return false;
    b->hpType = static_cast<std::int8_t>(kind);
    return true;
}

bool CrossoverResponse::setLpType(int index, const QString& text)
{
    CrossoverBand* b = band(index);
    const int kind = slopeKind(text);
    if (!b || kind == b->lpType)
        return false;
    b->lpType = static_cast<std::int8_t>(kind);
    return true;
}

bool CrossoverResponse::plotted() const
{
    // An inverted rectangle plots nothing either, and keeps the clamps' bounds in order.
    return width > 0.0f && height > 0.0f;
}

float CrossoverResponse::bandMagnitude(float f, int index) const
{
    if (!plotted())
        return 0.0f;
    const CrossoverBand* b = band(index);
    if (!b)
        return 0.0f;
    // The limits apply again here because band() hands out writable records, whose frequencies
    // need not have passed the setters.
    const float hp = std::max(b->hpFrequency, LowestFrequency);
    // 0 is the low-pass's widest setting, not a filter that passes nothing.
    const float lp = b->lpFrequency == 0.0f ? HighestFrequency : std::min(b->lpFrequency, HighestFrequency);
    return std::pow(10.0f, b->gain / 20.0f) * filterMagnitude(b->hpType, hp / f) * filterMagnitude(b->lpType, f / lp);
}

float CrossoverResponse::bandLevel(float f, int index) const
{
    if (!plotted())
        return 0.0f;
    return 20.0f * std::log10(bandMagnitude(f, index));
}

float CrossoverResponse::xToFrequency(float x) const
{
    if (!plotted())
        return 0.0f;
    const float clamped = std::clamp(x, 0.0f, width);
    // Half the width gives 16 * 10^1.548, about 566 Hz, the geometric middle of 16 Hz and 20 kHz.
    return LowestFrequency * std::pow(10.0f, clamped / width * CrossoverAxisDecades);
}

float CrossoverResponse::frequencyToX(float f) const
{
    if (!plotted())
        return 0.0f;
    const float clamped = std::clamp(f, LowestFrequency, HighestFrequency);
    return width * std::log10(clamped / LowestFrequency) / CrossoverAxisDecades;
}

float CrossoverResponse::levelToY(float level) const
{
    if (!plotted())
        return 0.0f;
    // With height 100, 0 dB gives 200 * 60 / 80 = 150. The clamp also takes the minus infinity
    // that log10 gives for a magnitude of 0.
    const float clamped = std::clamp(level, LowestLevel, HighestLevel);
    return 2.0f * height * (clamped - LowestLevel) / (HighestLevel - LowestLevel);
}

QMap<float, float> CrossoverResponse::bandCurve(int index) const
{
    QMap<float, float> curve;
    for (int x = 0; static_cast<float>(x) < width; x += CurveStep) {
        const auto column = static_cast<float>(x);
        curve.insert(column, levelToY(bandLevel(xToFrequency(column), index)));
    }
    curve.insert(width, 0.0f);
    return curve;
}
