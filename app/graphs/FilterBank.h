#pragma once

#include "graphs/BandArray.h"
#include "graphs/BiquadCoefficients.h"
#include "graphs/FilterBand.h"

#include <QString>

// The bands of one curve plotter and the one coefficient set designed last
// (designBand, then bandMagnitudeDb for that band's points, then the next band).
class FilterBank
{
public:
    static constexpr int MaxBands = 20;

    // Which kinds designBand picks for bells and shelves (1 parametric EQ,
    // 2 the Nd+ kinds, 3 feedback suppression, anything else the Ormun bell).
    std::int32_t filterFamily = 0;
    BiquadCoefficients coefficients;
    float samplePeriod = 0.0f; // seconds; set by designBand

    int bandCount() const;
    // A count above MaxBands (or below 0) is ignored and logged once.
    bool setBandCount(int count);

    // A plotter's bands before the processor's values arrive: the count cut to
    // 0..MaxBands (a cut is logged with the owner's name), each band flat at
    // 22 kHz, Q 1, a bell. The count kept.
    int startBands(int count, const QString& owner);

    // Null, and logged once, for an index outside 0..MaxBands-1.
    FilterBand* band(int index);
    const FilterBand* band(int index) const;

private:
    BandArray<FilterBand, MaxBands> m_bands{"FilterBank"};
};
