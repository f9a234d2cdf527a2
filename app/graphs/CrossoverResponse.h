#pragma once

#include "graphs/BandArray.h"
#include "graphs/CrossoverBand.h"

#include <QMap>
#include <QString>

// The bands of one crossover object and the mappings of its graph: frequency on a
// logarithmic axis from 16 Hz to 20 kHz across width, level from -60 dB at y = 0
// to +20 dB at y = 2 * height (height is half the graph's).
class CrossoverResponse
{
public:
    static constexpr int MaxBands = 6;
    static constexpr float LowestFrequency = 16.0f;
    static constexpr float HighestFrequency = 20000.0f;
    static constexpr float LowestLevel = -60.0f;
    static constexpr float HighestLevel = 20.0f;
    // Pixels between two samples of a band curve.
    static constexpr int CurveStep = 4;

    // The plot rectangle in pixels; every mapping gives 0 while either is 0 (or below).
    float width = 0.0f;
    float height = 0.0f;

    // "BW 6" .. "BW 48" give 0 .. 7, "LR 12" .. "LR 48" give 8 .. 11, any other text -1.
    static int slopeKind(const QString& text);
    // Magnitude of one filter at the frequency ratio x (corner / f for a high-pass,
    // f / corner for a low-pass); 1 for a kind that names no slope.
    static float filterMagnitude(int kind, float x);

    int bandCount() const;
    // A count above MaxBands (or below 0) is ignored and logged once.
    bool setBandCount(int count);
    // Null, and logged once, for an index outside 0..MaxBands-1.
    CrossoverBand* band(int index);
    const CrossoverBand* band(int index) const;

    // A band as it is before the processor's values arrive.
    void resetBand(int index);
    // The processor's values, limited to what the graph shows (16 Hz to 20 kHz,
    // -60 to +20 dB); a frequency of 0 is the widest setting (16 Hz high-pass,
    // 20 kHz low-pass). Each says whether the stored value changed.
    bool setHpFrequency(int index, float hz);
    bool setLpFrequency(int index, float hz);
    bool setGain(int index, float dB);
    bool setHpType(int index, const QString& text);
    bool setLpType(int index, const QString& text);

    // Magnitude and level (dB) of a band at f (Hz); 0 for an index outside the bands.
    float bandMagnitude(float f, int index) const;
    float bandLevel(float f, int index) const;

    float xToFrequency(float x) const;
    float frequencyToX(float f) const;
    float levelToY(float level) const;

    // The band's curve: x -> y at every CurveStep pixels while x < width, then
    // width -> 0 (the bottom-right corner) to close it.
    QMap<float, float> bandCurve(int index) const;

private:
    bool plotted() const;

    BandArray<CrossoverBand, MaxBands> m_bands{"CrossoverResponse"};
};
